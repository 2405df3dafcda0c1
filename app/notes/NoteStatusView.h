#pragma once

#include "app/notes/NoteSession.h"

#include <QWidget>

class QLabel;

namespace quillmere {

// The line under a note's title: when it was created and last edited, the meeting it belongs to, and
// a hint; under it, when the last save failed, why the text is not stored.
class NoteStatusView final : public QWidget {
    Q_OBJECT

public:
    NoteStatusView(const NoteSession& session, NoteSession::Clock clock, QWidget* parent = nullptr);

    // The texts as shown, left to right, without the separators; the error line last when present.
    QStringList texts() const;

private:
    void refresh();

    const NoteSession& m_session;
    NoteSession::Clock m_clock;
    QLabel* m_created;
    QLabel* m_editedDot;
    QLabel* m_edited;
    QLabel* m_meetingDot;
    QLabel* m_meeting;
    QLabel* m_hint;
    QLabel* m_error;
};

} // namespace quillmere
