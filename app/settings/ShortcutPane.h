#pragma once

#include "app/settings/HotkeyRow.h"
#include "app/settings/PaneForm.h"

namespace quillmere {

class AppModel;
class HotkeyForm;
class SettingsStore;

// The Marked Moments and the Notes panes: one global shortcut each.
class ShortcutPane final : public PaneForm {
    Q_OBJECT

public:
    // `pane` is marked or notes.
    ShortcutPane(SettingsPane pane, SettingsStore& store, const AppModel& app, QWidget* parent = nullptr);

    HotkeyForm* hotkey() const { return m_hotkey; }

private:
    HotkeyForm* m_hotkey;
};

} // namespace quillmere
