#pragma once

#include "app/settings/GeneralPaneModel.h"
#include "app/settings/PaneForm.h"
#include "core/base/Subscription.h"

class QCheckBox;
class QLabel;
class QTimeEdit;

namespace quillmere {

class AppModel;

// Launch at login, the day start and the search shortcut.
class GeneralPane final : public PaneForm {
    Q_OBJECT

public:
    GeneralPane(SettingsStore& store, const AppModel& app, AutostartEntry autostart, QWidget* parent = nullptr);

    GeneralPaneModel& model() { return m_model; }

private:
    void refresh();

    GeneralPaneModel m_model;
    QCheckBox* m_launch;
    QLabel* m_launchError;
    QTimeEdit* m_dayStart;
    Subscription m_observation;
};

} // namespace quillmere
