#include "app/notes/NoteWindow.h"

#include "app/notes/NoteEditorView.h"
#include "app/notes/NoteStatusView.h"
#include "app/notes/NoteWindowTitle.h"
#include "app/widgets/CloseShortcut.h"

#include <QCloseEvent>

namespace quillmere {

NoteWindow::NoteWindow(std::unique_ptr<NoteSession> session, NoteSession::Clock clock, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_session(std::move(session))
    , m_statusView(new NoteStatusView(*m_session, std::move(clock)))
    , m_editorView(new NoteEditorView(m_session->editor(), m_statusView, nullptr, this))
{
    m_editorView->fillWindow(*this, 560);
    setWindowTitle(windowTitleFor(editor().title()));
    addCloseShortcut(*this);
    connect(&editor(), &NoteEditorController::titleEdited, this,
            [this] { setWindowTitle(windowTitleFor(editor().title())); });
}

NoteWindow::~NoteWindow()
{
    // The views use the session's editor until they are gone, and hiding the window on destruction
    // still sends them focus events: they go first.
    delete m_editorView;
}

QString NoteWindow::windowTitleFor(const QString& title)
{
    return NoteWindowTitle::of(title, QStringLiteral("Note"));
}

void NoteWindow::closeEvent(QCloseEvent* event)
{
    if (!m_session->prepareClose()) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT closed();
}

} // namespace quillmere
