#pragma once

#include "app/settings/DictationPaneModel.h"
#include "app/settings/PaneForm.h"
#include "core/base/Subscription.h"

class QComboBox;
class QFormLayout;

namespace quillmere {

class AppModel;

// The dictation shortcut, the two dictation languages, and the state of their speech models.
class DictationPane final : public PaneForm {
    Q_OBJECT

public:
    DictationPane(SettingsStore& store, const AppModel& app, std::shared_ptr<SpeechModelSource> models,
                  QWidget* parent = nullptr);

    DictationPaneModel& model() { return m_model; }
    QComboBox* primaryPicker() const { return m_primary; }
    QComboBox* secondaryPicker() const { return m_secondary; }

private:
    void refresh();

    DictationPaneModel m_model;
    QComboBox* m_primary;
    QComboBox* m_secondary;
    QFormLayout* m_models;
    Subscription m_observation;
};

} // namespace quillmere
