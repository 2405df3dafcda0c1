#include "app/settings/ShortcutPane.h"

#include "app/settings/HotkeyForm.h"

namespace quillmere {

ShortcutPane::ShortcutPane(SettingsPane pane, SettingsStore& store, const AppModel& app, QWidget* parent)
    : PaneForm(pane, parent)
    , m_hotkey(new HotkeyForm(*this, &store, app,
                              pane == SettingsPane::marked ? HotkeyRow::Action::markMoment : HotkeyRow::Action::newNote))
{
}

} // namespace quillmere
