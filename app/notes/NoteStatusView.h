#pragma once

#include "app/notes/NoteSession.h"

#include <QWidget>

class QLabel;

namespace quillmere {

class LineLimitedLabel;

// The line under a note's title: when it was created and last edited, the meeting it belongs to, and
// a hint where the line has room for it whole. While the last save failed, why the text is not stored
// stands in their place, alone, on one line cut at its end (whole in its tooltip): nothing below moves.
class NoteStatusView final : public QWidget {
    Q_OBJECT

public:
    NoteStatusView(const NoteSession& session, NoteSession::Clock clock, QWidget* parent = nullptr);

    // The texts shown, left to right, without the separators; the error whole when it shows.
    QStringList texts() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void showHintIfItFits();

    const NoteSession& m_session;
    NoteSession::Clock m_clock;
    QLabel* m_created;
    QLabel* m_editedDot;
    QLabel* m_edited;
    QLabel* m_meetingDot;
    QLabel* m_meeting;
    QLabel* m_hint;
    LineLimitedLabel* m_error;
};

} // namespace quillmere
