#include "app/settings/ShortcutPane.h"

#include "app/settings/HotkeyForm.h"

namespace quillmere {

ShortcutPane::ShortcutPane(SettingsPane pane, SettingsStore& store, QWidget* parent)
    : PaneForm(pane, parent)
    , m_hotkey(new HotkeyForm(*this, &store,
                              pane == SettingsPane::marked ? HotkeyRow::Action::markMoment : HotkeyRow::Action::newNote))
{
}

} // namespace quillmere
