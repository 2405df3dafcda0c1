#pragma once

#include "app/notes/MeetingNotesSession.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace quillmere {

class MeetingNotesDigestView;
class MeetingStatusView;
class NoteEditorView;

// The window of one meeting's title and notes, with the live status line and, after the meeting, its
// digest. It saves a second after the last edit and when it closes; when that last save fails it
// stays open and says so.
class MeetingNotesWindow final : public QWidget {
    Q_OBJECT

public:
    MeetingNotesWindow(std::unique_ptr<MeetingNotesSession> session, std::function<Instant()> clock,
                       QWidget* parent = nullptr);
    ~MeetingNotesWindow() override;

    MeetingNotesSession& session() { return *m_session; }
    NoteEditorController& editor() { return m_session->editor(); }
    NoteEditorView& editorView() { return *m_editorView; }
    MeetingStatusView& statusView() { return *m_statusView; }
    MeetingNotesDigestView& digestView() { return *m_digestView; }
    bool flush() { return m_session->flush(); }
    // Shown without the keyboard (a call began elsewhere): whatever makes the window active next (the
    // window manager, a click, a hot key) finds the caret at the end of the notes, not in the title.
    void writeNotesWhenActivated() { m_notesOnActivation = true; }

    // The title trimmed of blanks, else "Meeting notes".
    static QString windowTitleFor(const QString& title);

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::unique_ptr<MeetingNotesSession> m_session;
    MeetingStatusView* m_statusView;
    MeetingNotesDigestView* m_digestView;
    NoteEditorView* m_editorView;
    bool m_notesOnActivation = false;
};

} // namespace quillmere
