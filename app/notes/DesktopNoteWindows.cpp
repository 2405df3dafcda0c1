#include "app/notes/DesktopNoteWindows.h"

#include "app/notes/MeetingNotesSession.h"
#include "app/notes/MeetingNotesWindow.h"
#include "app/notes/MeetingNotesWindows.h"
#include "app/notes/MeetingStoreRecords.h"
#include "app/notes/NoteDictationWindow.h"
#include "app/notes/NoteEditorView.h"
#include "app/notes/MomentNotSavedPanel.h"
#include "app/notes/NotePanel.h"
#include "app/notes/NoteStoreRecords.h"
#include "app/notes/NoteTextView.h"
#include "app/notes/NoteWindow.h"
#include "app/notes/NoteWindows.h"
#include "app/widgets/QtText.h"
#include "core/base/AppClock.h"
#include "core/day/DayQuery.h"
#include "core/digests/MeetingOwnership.h"
#include "core/notes/NoteStore.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/MeetingStore.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <exception>
#include <utility>

namespace quillmere {

namespace {

// Ticks a todo in an open note's or meeting's window and saves it; nothing when no window is open.
template <class Window>
std::optional<bool> toggleTodoIn(Window* window, std::int32_t line, const std::u16string& text, bool done)
{
    if (!window)
        return std::nullopt;
    const bool toggled = window->editor().toggleTodo(line, fromU16(text), done);
    if (toggled)
        window->flush();
    return toggled;
}

// The screen showing the monitor: the one with its frame, else the one holding its centre.
QScreen* screenOf(const std::optional<Rect>& monitor)
{
    if (!monitor)
        return nullptr;
    const QRect frame(static_cast<int>(std::lround(monitor->x)), static_cast<int>(std::lround(monitor->y)),
                      static_cast<int>(std::lround(monitor->width)), static_cast<int>(std::lround(monitor->height)));
    const auto screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        const QRect geometry = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        if (geometry == frame || QRect(geometry.topLeft() * ratio, geometry.size() * ratio) == frame)
            return screen;
    }
    for (QScreen* screen : screens)
        if (screen->geometry().contains(frame.center()))
            return screen;
    return nullptr;
}

} // namespace

std::unique_ptr<DesktopNoteWindows> DesktopNoteWindows::open(std::shared_ptr<AppDatabase> database, Events events)
{
    auto meetingOfNote = [database](Instant createdAt) -> std::optional<DayMeeting> {
        static const SystemClock clock;
        try {
            return MeetingOwnership::meetingOfNoteCreatedAt(DayQuery(database, clock), createdAt);
        } catch (const std::exception&) {
            return std::nullopt; // a failed look-up counts as no meeting
        }
    };
    return std::make_unique<DesktopNoteWindows>(std::make_unique<NoteStoreRecords>(NoteStore(database)),
                                                std::make_unique<MeetingStoreRecords>(MeetingStore(database)),
                                                std::move(meetingOfNote), std::move(events));
}

DesktopNoteWindows::DesktopNoteWindows(std::unique_ptr<NoteRecords> notes, std::unique_ptr<MeetingRecords> meetings,
                                       MeetingOfNote meetingOfNote, Events events)
    : m_events(std::move(events))
{
    const QPointer<DesktopNoteWindows> self(this);
    m_notes = std::make_unique<NoteWindows>(
        std::move(notes),
        NoteWindows::Callbacks{
            [self] {
                if (self && self->m_events.saved)
                    self->m_events.saved();
            },
            [self](NoteWindow& window) {
                if (!self)
                    return;
                self->release(&window);
                const auto& meeting = window.session().meeting();
                if (self->m_events.noteWindowClosed)
                    self->m_events.noteWindowClosed(meeting ? std::optional(meeting->id) : std::nullopt);
            },
            std::move(meetingOfNote),
            m_events.withPendingWrites,
            m_events.writesPending,
        });
    m_meetings = std::make_unique<MeetingNotesWindows>(
        std::move(meetings),
        MeetingNotesWindows::Callbacks{
            [self] {
                if (self && self->m_events.saved)
                    self->m_events.saved();
            },
            [self](std::int64_t meetingId) {
                if (!self)
                    return;
                // The registry has let go of the window; its entry is found by the meeting.
                for (const auto& [widget, dictation] : self->m_dictationWindows) {
                    auto* meeting = qobject_cast<MeetingNotesWindow*>(dictation->widget());
                    if (meeting && meeting->session().meetingId() == meetingId) {
                        self->release(widget);
                        break;
                    }
                }
                if (self->m_events.meetingNotesClosed)
                    self->m_events.meetingNotesClosed(meetingId);
            },
            [self](std::int64_t meetingId) -> std::optional<MeetingNotesWindows::DigestInfo> {
                if (!self || !self->m_events.digestInfo)
                    return std::nullopt;
                auto info = self->m_events.digestInfo(meetingId);
                if (!info)
                    return std::nullopt;
                return MeetingNotesWindows::DigestInfo{std::move(info->meeting), std::move(info->state),
                                                       std::move(info->latest)};
            },
            m_events.meetingWithPendingWrites,
            m_events.meetingWritesPending,
        });
    // Every window gets its dictation side, however it was opened; a new note's window remembers the
    // window in front before it shows.
    connect(m_notes.get(), &NoteWindows::windowOpened, this, [this](NoteWindow* window) {
        const bool isNew = !window->session().noteId().has_value();
        wire(*window, isNew && m_events.frontmostApp ? m_events.frontmostApp() : std::nullopt);
    });
    connect(m_meetings.get(), &MeetingNotesWindows::windowOpened, this,
            [this](MeetingNotesWindow* window) { wire(*window); });
}

DesktopNoteWindows::~DesktopNoteWindows()
{
    // The model is going too: the last saves tell it nothing.
    m_events = {};
    m_notes->flushAll();
    m_meetings->flushAll();
}

NoteWindowing::Unsaved DesktopNoteWindows::closeAll()
{
    // A marked moment's note typed so far is its note, as when the next moment is marked.
    finishNotePanel();
    m_meetings->closeAll();
    m_notes->closeAll();
    // What is still open could not store its text: the caller keeps the text, and the window goes
    // without trying again.
    Unsaved unsaved = unsavedTexts();
    for (MeetingNotesWindow* window : m_meetings->windows()) {
        window->session().discard();
        window->close();
    }
    for (NoteWindow* window : std::vector<NoteWindow*>(m_notes->windows())) {
        window->session().discard();
        window->close();
    }
    return unsaved;
}

NoteWindowing::Unsaved DesktopNoteWindows::unsavedWithoutDisplay()
{
    if (notePanel())
        m_panel->saveWithoutDisplay();
    return unsavedTexts();
}

NoteWindowing::Unsaved DesktopNoteWindows::unsavedTexts() const
{
    Unsaved unsaved;
    for (MeetingNotesWindow* window : m_meetings->windows())
        if (auto text = window->session().unsavedText())
            unsaved.meetings.push_back(std::move(*text));
    for (NoteWindow* window : m_notes->windows())
        if (auto text = window->session().unsavedText())
            unsaved.notes.push_back(std::move(*text));
    return unsaved;
}

NotePanel* DesktopNoteWindows::notePanel() const
{
    return m_panel && !m_panel->isFinished() ? m_panel.get() : nullptr;
}

std::shared_ptr<NoteDictationWindow> DesktopNoteWindows::dictationWindow(QWidget* window) const
{
    const auto found = m_dictationWindows.find(window);
    return found == m_dictationWindows.end() ? nullptr : found->second;
}

void DesktopNoteWindows::connectDictation(DictationController& dictations)
{
    m_dictation = &dictations;
    dictations.setWindows(this);
    for (const auto& entry : m_dictationWindows)
        giveActions(entry.second);
}

bool DesktopNoteWindows::dictateInKeyWindow()
{
    QWidget* key = activeNoteWindow();
    if (!key)
        key = activeMeetingNotesWindow();
    const auto window = dictationWindow(key);
    if (!window)
        return false;
    if (m_dictation)
        m_dictation->requestDictation(window->editor(), window);
    return true;
}

void DesktopNoteWindows::openNotePanel(std::optional<Rect> monitor, NoteFinished finished)
{
    finishNotePanel();
    m_notSaved.reset();
    m_panel = std::make_unique<NotePanel>(screenOf(monitor), [finished = std::move(finished)](std::optional<QString> note) {
        if (finished)
            finished(note ? std::optional(note->toStdString()) : std::nullopt);
    });
    m_panel->present();
}

void DesktopNoteWindows::showMomentNotSaved(std::optional<Rect> monitor, const std::string& reason)
{
    finishNotePanel();
    m_notSaved = std::make_unique<MomentNotSavedPanel>(screenOf(monitor), QString::fromStdString(reason));
    m_notSaved->present();
}

MomentNotSavedPanel* DesktopNoteWindows::momentNotSavedPanel() const
{
    return m_notSaved && m_notSaved->isVisible() ? m_notSaved.get() : nullptr;
}

bool DesktopNoteWindows::finishNotePanel()
{
    if (!notePanel())
        return false;
    m_panel->save();
    return true;
}

NoteWindowing::KeyWindow DesktopNoteWindows::keyWindow() const
{
    if (activeNoteWindow())
        return KeyWindow::note;
    if (activeMeetingNotesWindow())
        return KeyWindow::meetingNotes;
    return KeyWindow::none;
}

std::optional<WindowSystem::WindowId> DesktopNoteWindows::closeKeyNoteWindow()
{
    NoteWindow* window = activeNoteWindow();
    if (!window)
        return std::nullopt;
    const auto dictation = dictationWindow(window);
    const auto previous = dictation ? dictation->previousApp() : std::nullopt;
    // A window whose text could not be stored stays open and says so; the user stays with it.
    if (!window->close())
        return std::nullopt;
    return previous;
}

std::optional<WindowSystem::WindowId> DesktopNoteWindows::saveKeyMeetingNotes()
{
    MeetingNotesWindow* window = activeMeetingNotesWindow();
    if (!window)
        return std::nullopt;
    window->flush();
    const auto dictation = dictationWindow(window);
    if (!dictation)
        return std::nullopt;
    const auto returning = dictation->returnApp();
    dictation->setReturnApp(std::nullopt);
    return returning;
}

void DesktopNoteWindows::openNote(std::int64_t noteId)
{
    m_notes->open(noteId);
}

void DesktopNoteWindows::openNewNote(bool focusBody)
{
    m_notes->openNew(focusBody);
}

bool DesktopNoteWindows::openMeetingNotes(std::int64_t meetingId, bool activate)
{
    return m_meetings->open(meetingId, activate) != nullptr;
}

void DesktopNoteWindows::setMeetingNotesReturnWindow(std::int64_t meetingId, std::optional<WindowSystem::WindowId> window)
{
    if (const auto dictation = dictationWindow(m_meetings->window(meetingId)))
        dictation->setReturnApp(window);
}

void DesktopNoteWindows::moveMeetingNotesCursorToEnd(std::int64_t meetingId)
{
    if (MeetingNotesWindow* open = m_meetings->window(meetingId))
        open->editor().moveCursorToEnd();
}

void DesktopNoteWindows::refreshMeetingNotes(std::int64_t meetingId)
{
    m_meetings->refresh(meetingId);
}

bool DesktopNoteWindows::updateMeetingTitle(std::int64_t meetingId, const std::string& to, const std::string& ifCurrent)
{
    return m_meetings->updateTitle(meetingId, QString::fromStdString(to), QString::fromStdString(ifCurrent));
}

bool DesktopNoteWindows::meetingNotesOpen(std::int64_t meetingId) const
{
    return m_meetings->window(meetingId) != nullptr || m_notes->openMeetingIds().contains(meetingId);
}

std::optional<bool> DesktopNoteWindows::toggleNoteTodo(std::int64_t noteId, std::int32_t line,
                                                       const std::u16string& text, bool done)
{
    return toggleTodoIn(m_notes->window(noteId), line, text, done);
}

std::optional<bool> DesktopNoteWindows::toggleMeetingTodo(std::int64_t meetingId, std::int32_t line,
                                                          const std::u16string& text, bool done)
{
    return toggleTodoIn(m_meetings->window(meetingId), line, text, done);
}

std::optional<std::u16string> DesktopNoteWindows::noteText(std::int64_t noteId) const
{
    NoteWindow* window = m_notes->window(noteId);
    if (!window)
        return std::nullopt;
    const QString body = window->editor().committedBody();
    return std::u16string(reinterpret_cast<const char16_t*>(body.utf16()), static_cast<std::size_t>(body.size()));
}

bool DesktopNoteWindows::isDictatingInNote(std::int64_t noteId) const
{
    NoteWindow* window = m_notes->window(noteId);
    return window && window->editor().dictationStatus().dictation() != nullptr;
}

void DesktopNoteWindows::applyToNote(std::int64_t noteId, const TextEdit& edit, const std::string& actionName)
{
    NoteWindow* window = m_notes->window(noteId);
    if (!window)
        return;
    if (!window->editor().apply(edit, QString::fromStdString(actionName), true))
        return;
    window->editorView().body()->reveal(edit.cursor);
    window->flush();
}

void DesktopNoteWindows::discardNote(std::int64_t noteId)
{
    m_notes->discard(noteId);
}

std::shared_ptr<DictationWindow> DesktopNoteWindows::openNewNote()
{
    return dictationWindow(m_notes->openNew(true));
}

std::shared_ptr<DictationWindow> DesktopNoteWindows::openMeetingNotes(std::int64_t meetingId)
{
    return dictationWindow(m_meetings->open(meetingId, true));
}

void DesktopNoteWindows::wire(NoteWindow& window, std::optional<WindowSystem::WindowId> previousApp)
{
    auto dictation = std::make_shared<NoteDictationWindow>(window, previousApp);
    m_dictationWindows.emplace(&window, dictation);
    giveActions(dictation);
}

void DesktopNoteWindows::wire(MeetingNotesWindow& window)
{
    auto dictation = std::make_shared<NoteDictationWindow>(window);
    m_dictationWindows.emplace(&window, dictation);
    giveActions(dictation);
}

void DesktopNoteWindows::giveActions(const std::shared_ptr<NoteDictationWindow>& window)
{
    if (!m_dictation)
        return;
    NoteEditorController* editor = nullptr;
    if (auto* note = qobject_cast<NoteWindow*>(window->widget()))
        editor = &note->editor();
    else if (auto* meeting = qobject_cast<MeetingNotesWindow*>(window->widget()))
        editor = &meeting->editor();
    if (!editor)
        return;
    const auto actions = m_dictation->actions(window->editor(), std::weak_ptr<DictationWindow>(window));
    editor->setDictationActions({actions.toggle, actions.cancel, actions.switchLanguage});
}

void DesktopNoteWindows::release(QWidget* window)
{
    const auto found = m_dictationWindows.find(window);
    if (found == m_dictationWindows.end())
        return;
    const auto dictation = found->second;
    m_dictationWindows.erase(found);
    const auto editor = dictation->editor();
    if (m_dictation && m_dictation->isDictating() && editor && editor->dictation())
        m_dictation->stopDictation(false, false);
}

NoteWindow* DesktopNoteWindows::activeNoteWindow() const
{
    QWidget* active = QApplication::activeWindow();
    for (NoteWindow* window : m_notes->windows())
        if (window == active)
            return window;
    return nullptr;
}

MeetingNotesWindow* DesktopNoteWindows::activeMeetingNotesWindow() const
{
    auto* window = qobject_cast<MeetingNotesWindow*>(QApplication::activeWindow());
    return window && m_meetings->window(window->session().meetingId()) == window ? window : nullptr;
}

} // namespace quillmere
