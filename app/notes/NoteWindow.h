#pragma once

#include "app/notes/NoteSession.h"

#include <QWidget>

#include <memory>

namespace quillmere {

class NoteEditorView;
class NoteStatusView;

// The window of one note: its editor under a status line. It saves a second after the last edit and
// once more when it closes; when that last save fails it stays open and says so.
class NoteWindow final : public QWidget {
    Q_OBJECT

public:
    // Takes the session, which holds the note.
    NoteWindow(std::unique_ptr<NoteSession> session, NoteSession::Clock clock, QWidget* parent = nullptr);
    ~NoteWindow() override;

    NoteSession& session() { return *m_session; }
    NoteEditorController& editor() { return m_session->editor(); }
    NoteEditorView& editorView() { return *m_editorView; }
    NoteStatusView& statusView() { return *m_statusView; }
    bool isBlank() const { return m_session->isBlank(); }
    // Saves now if anything changed (after the app model changed the text itself).
    bool flush() { return m_session->flush(false); }

    // The title trimmed of blanks, else "Note".
    static QString windowTitleFor(const QString& title);

Q_SIGNALS:
    // The window has closed; its registry lets go of it.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<NoteSession> m_session;
    NoteStatusView* m_statusView;
    NoteEditorView* m_editorView;
};

} // namespace quillmere
