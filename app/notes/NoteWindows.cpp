#include "app/notes/NoteWindows.h"

#include "app/notes/NoteEditorView.h"
#include "app/notes/NoteTextView.h"
#include "app/notes/NoteWindow.h"
#include "app/widgets/WindowPlacement.h"
#include "core/base/Log.h"

#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <exception>

namespace quillmere {

namespace {

} // namespace

NoteWindows::NoteWindows(std::unique_ptr<NoteRecords> records, Callbacks callbacks, NoteSession::Clock clock,
                         QObject* parent)
    : QObject(parent)
    , m_records(std::move(records))
    , m_callbacks(std::move(callbacks))
    , m_clock(std::move(clock))
{
}

NoteWindows::~NoteWindows()
{
    for (NoteWindow* window : m_windows)
        delete window;
}

Instant NoteWindows::systemClock()
{
    return std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
}

NoteWindow* NoteWindows::openNew(bool focusBody)
{
    NoteWindow* window = makeWindow(std::nullopt);
    if (focusBody)
        window->editorView().body()->setFocus(Qt::OtherFocusReason);
    else
        window->editorView().titleField()->setFocus(Qt::OtherFocusReason);
    WindowPlacement::placeFirst(*window);
    cascade(*window);
    WindowPlacement::bringForward(*window);
    return window;
}

void NoteWindows::open(std::int64_t noteId)
{
    if (NoteWindow* open = window(noteId)) {
        WindowPlacement::bringForward(*open);
        return;
    }
    std::optional<WrittenNote> note;
    try {
        note = m_records->get(noteId);
    } catch (const std::exception& error) {
        Log::failure("loading note", error);
        return;
    }
    if (note && m_callbacks.withPendingWrites)
        note = m_callbacks.withPendingWrites(std::move(*note));
    if (!note)
        return;
    NoteWindow* window = makeWindow(note);
    window->editorView().body()->setFocus(Qt::OtherFocusReason);
    WindowPlacement::placeFirst(*window);
    cascade(*window);
    WindowPlacement::bringForward(*window);
}

NoteWindow* NoteWindows::window(std::int64_t noteId) const
{
    const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                    [noteId](NoteWindow* window) { return window->session().noteId() == noteId; });
    return found == m_windows.end() ? nullptr : *found;
}

void NoteWindows::discard(std::int64_t noteId)
{
    if (NoteWindow* found = window(noteId)) {
        found->session().discard();
        found->close();
    }
}

std::set<std::int64_t> NoteWindows::openMeetingIds() const
{
    std::set<std::int64_t> ids;
    for (NoteWindow* window : m_windows)
        if (const auto& meeting = window->session().meeting())
            ids.insert(meeting->id);
    return ids;
}

bool NoteWindows::closeAll()
{
    const std::vector<NoteWindow*> open = m_windows;
    bool allClosed = true;
    for (NoteWindow* window : open)
        allClosed = window->close() && allClosed;
    return allClosed;
}

bool NoteWindows::flushAll()
{
    bool allStored = true;
    for (NoteWindow* window : m_windows)
        allStored = window->flush() && allStored;
    return allStored;
}

NoteWindow* NoteWindows::makeWindow(const std::optional<WrittenNote>& note)
{
    const QPointer<NoteWindows> registry(this);
    auto session = std::make_unique<NoteSession>(*m_records, note, m_clock(), m_clock, [registry] {
        if (registry && registry->m_callbacks.didSave)
            registry->m_callbacks.didSave();
    });
    if (m_callbacks.meeting)
        session->setMeeting(m_callbacks.meeting(session->createdAt()));
    session->setWritesPending(m_callbacks.writesPending);
    auto* window = new NoteWindow(std::move(session), m_clock);
    connect(window, &NoteWindow::closed, this, [this, window] { windowClosed(window); });
    m_windows.push_back(window);
    Q_EMIT windowOpened(window);
    return window;
}

void NoteWindows::cascade(NoteWindow& window)
{
    for (auto earlier = m_windows.rbegin(); earlier != m_windows.rend(); ++earlier) {
        if (*earlier == &window || !(*earlier)->isVisible() || (*earlier)->isMinimized())
            continue;
        window.move((*earlier)->frameGeometry().topLeft() + QPoint(24, 24));
        return;
    }
}

void NoteWindows::windowClosed(NoteWindow* window)
{
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
    if (m_callbacks.didClose)
        m_callbacks.didClose(*window);
    window->deleteLater();
}

} // namespace quillmere
