#include "app/settings/HotkeyRow.h"

#include "app/shell/AppModel.h"
#include "core/settings/SettingsStore.h"

#include <array>

namespace quillmere {

const HotkeyRow& HotkeyRow::of(Action action)
{
    static const std::array<HotkeyRow, 4> rows{{
        {Action::markMoment, "Mark moment",
         "Captures the frontmost window and asks for a note. Works while paused. Marked images are kept for "
         "the period set in Storage."},
        {Action::recordVoiceNote, "Speak a note",
         "In another app it opens a new note and starts dictating; press it again to save the note and go "
         "back. In a note it dictates at the cursor, like Ctrl+D. During a Teams meeting it dictates into the "
         "meeting's notes. No audio is kept."},
        {Action::newNote, "New note",
         "Opens a new note window from any app. Pressed in a note window, it saves and closes the note and "
         "returns to the previous app. During a Teams meeting it brings the meeting's notes to front instead. "
         "In a note, Ctrl+D, \"Speak\" or the \"Speak a note\" hotkey dictates at the cursor."},
        {Action::search, "Search", "Opens the daily overview from any app with the search field focused."},
    }};
    return rows[static_cast<std::size_t>(action)];
}

std::string_view HotkeyRow::shortcutName() const
{
    switch (action) {
    case Action::markMoment: return AppModel::markMomentShortcut;
    case Action::recordVoiceNote: return AppModel::voiceNoteShortcut;
    case Action::newNote: return AppModel::newNoteShortcut;
    case Action::search: return AppModel::searchShortcut;
    }
    return AppModel::searchShortcut;
}

std::string_view HotkeyRow::registrationProblem(GlobalShortcuts::Registration registration)
{
    switch (registration) {
    case GlobalShortcuts::Registration::registered:
    case GlobalShortcuts::Registration::cleared: return {};
    case GlobalShortcuts::Registration::taken:
        return "Another program holds this shortcut, so it does nothing here. Record another one.";
    case GlobalShortcuts::Registration::unknownKey:
        return "This keyboard has no key for this shortcut. Record another one.";
    case GlobalShortcuts::Registration::unavailable: return "This desktop offers no global shortcuts.";
    }
    return {};
}

std::optional<Hotkey> Settings::*HotkeyRow::field() const
{
    switch (action) {
    case Action::markMoment: return &Settings::markHotkey;
    case Action::recordVoiceNote: return &Settings::voiceHotkey;
    case Action::newNote: return &Settings::noteHotkey;
    case Action::search: return &Settings::searchHotkey;
    }
    return &Settings::searchHotkey;
}

std::optional<Hotkey> HotkeyRow::current(const Settings& settings) const { return settings.*field(); }

void HotkeyRow::store(SettingsStore* store, std::optional<Hotkey> hotkey) const
{
    if (!store)
        return;
    const auto member = field();
    Settings changed = store->settings();
    changed.*member = hotkey;
    store->setSettings(std::move(changed));
}

} // namespace quillmere
