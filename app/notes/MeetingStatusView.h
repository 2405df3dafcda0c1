#pragma once

#include "app/notes/MeetingNotesSession.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;

namespace quillmere {

// The line under a meeting's title, redrawn every second: the running call with its length, the
// grace time left after it, then the state of the digest; under it, a failed save.
class MeetingStatusView final : public QWidget {
    Q_OBJECT

public:
    MeetingStatusView(const MeetingNotesSession& session, std::function<Instant()> clock, QWidget* parent = nullptr);

    QString text() const;
    QString errorText() const;
    // Draws the line for the current time.
    void refresh();

private:
    const MeetingNotesSession& m_session;
    std::function<Instant()> m_clock;
    QLabel* m_mark;
    QProgressBar* m_busy;
    QLabel* m_text;
    QLabel* m_error;
    QTimer m_tick;
};

} // namespace quillmere
