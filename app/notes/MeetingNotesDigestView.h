#pragma once

#include "app/notes/MeetingNotesSession.h"

#include <QWidget>

class QLabel;

namespace quillmere {

class MarkdownView;

// Under a meeting's notes, once the meeting has ended and has a digest: "Digest", a "stale" mark while
// the notes have changed since, the digest's date, and its Markdown text in a scrolling area.
class MeetingNotesDigestView final : public QWidget {
    Q_OBJECT

public:
    explicit MeetingNotesDigestView(const MeetingNotesSession& session, QWidget* parent = nullptr);

    bool isStaleShown() const;

private:
    void refresh();

    const MeetingNotesSession& m_session;
    QLabel* m_stale;
    QLabel* m_date;
    MarkdownView* m_text;
};

} // namespace quillmere
