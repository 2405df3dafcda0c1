#include "app/notes/MeetingNotesDigestView.h"

#include "app/notes/NoteStatusText.h"
#include "app/widgets/MarkdownView.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <unicode/locid.h>

#include <chrono>

namespace quillmere {

MeetingNotesDigestView::MeetingNotesDigestView(const MeetingNotesSession& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_stale(new QLabel(QStringLiteral("stale"), this))
    , m_date(new QLabel(this))
    , m_text(new MarkdownView(this))
{
    auto* heading = new QLabel(QStringLiteral("Digest"), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    QFont small = m_stale->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    m_stale->setFont(small);
    m_stale->setStyleSheet(QStringLiteral("color: #e67e00"));
    m_date->setFont(small);
    m_date->setForegroundRole(QPalette::PlaceholderText);
    m_text->setFixedHeight(180);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(heading);
    header->addWidget(m_stale);
    header->addStretch(1);
    header->addWidget(m_date);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addLayout(header);
    column->addWidget(m_text);
    setGraphicsEffect(new QGraphicsOpacityEffect(this));

    connect(&session, &MeetingNotesSession::statusChanged, this, &MeetingNotesDigestView::refresh);
    refresh();
}

bool MeetingNotesDigestView::isStaleShown() const
{
    return !m_stale->isHidden();
}

void MeetingNotesDigestView::refresh()
{
    const auto& digest = m_session.digest();
    const bool shown = digest && m_session.end();
    setHidden(!shown);
    if (!shown)
        return;
    const bool stale = m_session.state().kind == MeetingDigestState::Kind::stale;
    m_stale->setHidden(!stale);
    static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(stale ? 0.7 : 1.0);
    const Instant now = std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
    m_date->setText(formatNoteDate(digest->createdAt, now, TimeZone::current(), icu::Locale::getDefault().getName()));
    m_text->showMarkdown(QString::fromStdString(digest->response));
}

} // namespace quillmere
