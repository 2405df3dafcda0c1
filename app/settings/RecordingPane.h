#pragma once

#include "app/settings/PaneForm.h"
#include "app/settings/SettingPicker.h"
#include "core/base/Subscription.h"

#include <vector>

class QCheckBox;
class QComboBox;

namespace quillmere {

class SettingsStore;

// The Activity and the Screenshots panes: pop-up pickers over whole-number settings (a stored value
// outside the fixed choices stays as an extra entry), and for screenshots the active-window toggle.
class RecordingPane final : public PaneForm {
    Q_OBJECT

public:
    // `pane` is activity or screenshots.
    RecordingPane(SettingsPane pane, SettingsStore& store, QWidget* parent = nullptr);

    QComboBox* picker(std::size_t index) const { return m_pickers.at(index).second; }

private:
    void refresh();

    SettingsStore& m_store;
    std::vector<std::pair<const SettingPicker*, QComboBox*>> m_pickers;
    QCheckBox* m_activeWindowOnly = nullptr;
    Subscription m_observation;
};

} // namespace quillmere
