#include "app/notes/MeetingNotesWindows.h"

#include "app/notes/MeetingNotesSession.h"
#include "app/notes/MeetingNotesWindow.h"
#include "app/notes/NoteEditorView.h"
#include "app/notes/NoteTextView.h"
#include "app/widgets/WindowPlacement.h"
#include "core/base/Log.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <exception>
#include <vector>

namespace quillmere {

namespace {

void present(MeetingNotesWindow& window, bool activate)
{
    // Without activation the application the user is in (the call) keeps the keyboard.
    window.setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    NoteEditorView& view = window.editorView();
    if (activate) {
        // Opened to write the notes: the caret waits at their end, unless the user is already in them.
        if (window.focusWidget() != view.body())
            window.editor().moveCursorToEnd();
        window.activateWindow();
    } else {
        // The title holds the focus from its beginning while the call has the keyboard; once the person
        // comes to the window, by whatever way, it is to write the notes.
        QLineEdit* title = view.titleField();
        title->setFocus(Qt::OtherFocusReason);
        title->setCursorPosition(0);
        window.writeNotesWhenActivated();
    }
}

} // namespace

MeetingNotesWindows::MeetingNotesWindows(std::unique_ptr<MeetingRecords> records, Callbacks callbacks,
                                         std::function<Instant()> clock, QObject* parent)
    : QObject(parent)
    , m_records(std::move(records))
    , m_callbacks(std::move(callbacks))
    , m_clock(std::move(clock))
{
}

MeetingNotesWindows::~MeetingNotesWindows()
{
    for (const auto& [id, window] : m_windows)
        delete window;
}

Instant MeetingNotesWindows::systemClock()
{
    return std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
}

MeetingNotesWindow* MeetingNotesWindows::open(std::int64_t meetingId, bool activate)
{
    if (MeetingNotesWindow* open = window(meetingId)) {
        present(*open, activate);
        return open;
    }
    std::optional<Meeting> meeting;
    try {
        meeting = m_records->get(meetingId);
    } catch (const std::exception& error) {
        Log::failure("loading meeting", error);
        return nullptr;
    }
    if (!meeting)
        return nullptr;
    if (m_callbacks.withPendingWrites)
        meeting = m_callbacks.withPendingWrites(std::move(*meeting));
    const QPointer<MeetingNotesWindows> registry(this);
    auto session = std::make_unique<MeetingNotesSession>(*m_records, *meeting, [registry, meetingId] {
        if (!registry)
            return;
        if (registry->m_callbacks.didSave)
            registry->m_callbacks.didSave();
        registry->refresh(meetingId);
    });
    session->setWritesPending(m_callbacks.writesPending);
    auto* window = new MeetingNotesWindow(std::move(session), m_clock);
    connect(window, &MeetingNotesWindow::closed, this, [this, meetingId] { windowClosed(meetingId); });
    m_windows[meetingId] = window;
    Q_EMIT windowOpened(window);
    refresh(meetingId);
    WindowPlacement::placeFirst(*window);
    present(*window, activate);
    return window;
}

MeetingNotesWindow* MeetingNotesWindows::window(std::int64_t meetingId) const
{
    const auto found = m_windows.find(meetingId);
    return found == m_windows.end() ? nullptr : found->second;
}

void MeetingNotesWindows::refresh(std::int64_t meetingId)
{
    MeetingNotesWindow* open = window(meetingId);
    if (!open || !m_callbacks.digestInfo)
        return;
    const auto info = m_callbacks.digestInfo(meetingId);
    if (!info)
        return;
    open->session().setStatus(info->meeting.start,
                              info->meeting.isOpen ? std::nullopt : std::optional<Instant>(info->meeting.end),
                              info->state, info->digest);
}

bool MeetingNotesWindows::updateTitle(std::int64_t meetingId, const QString& title, const QString& ifCurrent)
{
    MeetingNotesWindow* open = window(meetingId);
    if (!open)
        return false;
    open->session().replaceTitle(title, ifCurrent);
    return true;
}

std::vector<MeetingNotesWindow*> MeetingNotesWindows::windows() const
{
    std::vector<MeetingNotesWindow*> open;
    for (const auto& [id, window] : m_windows)
        open.push_back(window);
    return open;
}

bool MeetingNotesWindows::closeAll()
{
    const std::vector<MeetingNotesWindow*> open = windows();
    bool allClosed = true;
    for (MeetingNotesWindow* window : open)
        allClosed = window->close() && allClosed;
    return allClosed;
}

bool MeetingNotesWindows::flushAll()
{
    bool allStored = true;
    for (const auto& [id, window] : m_windows)
        allStored = window->flush() && allStored;
    return allStored;
}

void MeetingNotesWindows::windowClosed(std::int64_t meetingId)
{
    const auto found = m_windows.find(meetingId);
    if (found == m_windows.end())
        return;
    MeetingNotesWindow* window = found->second;
    m_windows.erase(found);
    if (m_callbacks.didClose)
        m_callbacks.didClose(meetingId);
    window->deleteLater();
}

} // namespace quillmere
