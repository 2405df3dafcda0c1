#include "app/shell/AppModel.h"

#include "app/overview/OverviewModel.h"
#include "app/shell/AppModelInternals.h"
#include "core/base/Log.h"
#include "core/settings/SettingsStore.h"

namespace quillmere {

void AppModel::registerHotkeys()
{
    GlobalShortcuts* shortcuts = m_platform.globalShortcuts();
    if (!shortcuts)
        return;
    QPointer<AppModel> self(this);
    const std::pair<std::string_view, void (AppModel::*)()> actions[] = {
        {markMomentShortcut, &AppModel::markMoment},
        {voiceNoteShortcut, &AppModel::voiceNoteHotkey},
        {newNoteShortcut, &AppModel::newNoteHotkey},
        {searchShortcut, &AppModel::searchHotkey},
    };
    for (const auto& [name, method] : actions) {
        shortcuts->setHandler(name, [self, action = method] {
            if (self)
                (self.data()->*action)();
        });
    }
    applyStoredShortcuts(m_settingsStore->settings());
}

void AppModel::applyStoredShortcuts(const Settings& settings)
{
    applyStoredShortcut(settings.markHotkey, markMomentShortcut);
    applyStoredShortcut(settings.voiceHotkey, voiceNoteShortcut);
    applyStoredShortcut(settings.noteHotkey, newNoteShortcut);
    applyStoredShortcut(settings.searchHotkey, searchShortcut);
}

void AppModel::applyStoredShortcut(const std::optional<Hotkey>& hotkey, std::string_view name)
{
    GlobalShortcuts* shortcuts = m_platform.globalShortcuts();
    // An unchanged shortcut is not registered again.
    if (!shortcuts || shortcuts->shortcut(name) == hotkey)
        return;
    const auto registration = shortcuts->setShortcut(name, hotkey);
    if (registration == GlobalShortcuts::Registration::taken)
        Log::line("Quillmere: the shortcut for " + std::string(name) + " is held by another program");
    else if (registration == GlobalShortcuts::Registration::unknownKey)
        Log::line("Quillmere: the shortcut for " + std::string(name) + " names no key of this keyboard");
    const auto found = m_shortcutRegistrations.find(name);
    if (found != m_shortcutRegistrations.end() && found->second == registration)
        return;
    m_shortcutRegistrations.insert_or_assign(std::string(name), registration);
    Q_EMIT shortcutsChanged();
}

std::optional<Hotkey> AppModel::registeredShortcut(std::string_view name) const
{
    const GlobalShortcuts* shortcuts = m_platform.globalShortcuts();
    const auto found = m_shortcutRegistrations.find(name);
    if (!shortcuts || found == m_shortcutRegistrations.end()
        || found->second != GlobalShortcuts::Registration::registered)
        return std::nullopt;
    return shortcuts->shortcut(name);
}

void AppModel::voiceNoteHotkey()
{
    if (m_dictations->isDictating()) {
        m_dictations->stopDictation(true, true);
        return;
    }
    if (m_noteWindows && m_noteWindows->dictateInKeyWindow())
        return;
    m_dictations->speakNote();
}

void AppModel::newNoteHotkey()
{
    if (!m_noteWindows)
        return;
    switch (m_noteWindows->keyWindow()) {
    case NoteWindowing::KeyWindow::note:
        if (const auto previous = m_noteWindows->closeKeyNoteWindow())
            m_desktop->activateWindow(*previous);
        return;
    case NoteWindowing::KeyWindow::meetingNotes:
        if (const auto previous = m_noteWindows->saveKeyMeetingNotes())
            m_desktop->activateWindow(*previous);
        return;
    case NoteWindowing::KeyWindow::none: break;
    }
    const auto meetingId = meetingForNewNote();
    if (!meetingId) {
        m_noteWindows->openNewNote(false);
        return;
    }
    const auto front = frontWindowOfAnotherApplication();
    if (!m_noteWindows->openMeetingNotes(*meetingId, true))
        return;
    m_noteWindows->setMeetingNotesReturnWindow(*meetingId, front);
    m_noteWindows->moveMeetingNotesCursorToEnd(*meetingId);
}

void AppModel::searchHotkey()
{
    openOverview(true);
    m_overview->requestSearchFocus();
}

} // namespace quillmere
