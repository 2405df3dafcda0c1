#include "app/notes/MeetingNotesWindow.h"

#include "app/notes/MeetingNotesDigestView.h"
#include "app/notes/MeetingStatusView.h"
#include "app/notes/NoteEditorView.h"
#include "app/notes/NoteTextView.h"
#include "app/notes/NoteWindowTitle.h"
#include "app/widgets/CloseShortcut.h"

#include <QCloseEvent>
#include <QEvent>

namespace quillmere {

MeetingNotesWindow::MeetingNotesWindow(std::unique_ptr<MeetingNotesSession> session, std::function<Instant()> clock,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(std::move(session))
    , m_statusView(new MeetingStatusView(*m_session, std::move(clock)))
    , m_digestView(new MeetingNotesDigestView(*m_session))
    , m_editorView(new NoteEditorView(m_session->editor(), m_statusView, m_digestView, this))
{
    m_editorView->fillWindow(*this, 600);
    setWindowTitle(windowTitleFor(editor().title()));
    addCloseShortcut(*this);
    const auto showTitle = [this] { setWindowTitle(windowTitleFor(editor().title())); };
    connect(&editor(), &NoteEditorController::titleEdited, this, showTitle);
    connect(&editor(), &NoteEditorController::titleReplaced, this, showTitle);
}

MeetingNotesWindow::~MeetingNotesWindow()
{
    // The views use the session's editor until they are gone, and hiding the window on destruction
    // still sends them focus events: they go first, and an activation from now on leaves them alone.
    m_notesOnActivation = false;
    delete m_editorView;
}

QString MeetingNotesWindow::windowTitleFor(const QString& title)
{
    return NoteWindowTitle::of(title, QStringLiteral("Meeting notes"));
}

void MeetingNotesWindow::closeEvent(QCloseEvent* event)
{
    if (!m_session->prepareClose()) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT closed();
}

bool MeetingNotesWindow::event(QEvent* event)
{
    // Sent before the window's remembered focus widget gets the keyboard: the body takes it instead.
    if (event->type() == QEvent::WindowActivate && m_notesOnActivation) {
        m_notesOnActivation = false;
        if (focusWidget() != m_editorView->body())
            editor().moveCursorToEnd();
    }
    return QWidget::event(event);
}

} // namespace quillmere
