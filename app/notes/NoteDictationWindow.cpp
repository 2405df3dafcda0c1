#include "app/notes/NoteDictationWindow.h"

#include "app/notes/MeetingNotesWindow.h"
#include "app/notes/NoteDictationEditor.h"
#include "app/notes/NoteWindow.h"

namespace quillmere {

namespace {

std::function<bool()> visibleWhile(QWidget& window)
{
    return [shown = QPointer<QWidget>(&window)] { return shown && shown->isVisible(); };
}

} // namespace

NoteDictationWindow::NoteDictationWindow(NoteWindow& window, std::optional<WindowSystem::WindowId> previousApp)
    : m_kind(Kind::note)
    , m_window(&window)
    , m_note(&window)
    , m_editor(std::make_shared<NoteDictationEditor>(window.editor(), visibleWhile(window)))
    , m_previousApp(previousApp)
{
}

NoteDictationWindow::NoteDictationWindow(MeetingNotesWindow& window)
    : m_kind(Kind::meetingNotes)
    , m_window(&window)
    , m_meeting(&window)
    , m_editor(std::make_shared<NoteDictationEditor>(window.editor(), visibleWhile(window)))
{
}

NoteDictationWindow::~NoteDictationWindow() = default;

bool NoteDictationWindow::isVisible() const
{
    return m_window && m_window->isVisible();
}

std::shared_ptr<DictationEditor> NoteDictationWindow::editor()
{
    return m_editor;
}

bool NoteDictationWindow::isBlank() const
{
    return m_note && m_note->isBlank();
}

void NoteDictationWindow::close()
{
    if (m_note)
        m_note->close();
}

void NoteDictationWindow::flush()
{
    if (m_meeting)
        m_meeting->flush();
}

} // namespace quillmere
