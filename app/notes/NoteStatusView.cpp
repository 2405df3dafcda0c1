#include "app/notes/NoteStatusView.h"

#include "app/notes/NoteStatusText.h"
#include "app/widgets/LineLimitedLabel.h"
#include "core/base/TimeZone.h"

#include <QHBoxLayout>
#include <QLabel>

#include <unicode/locid.h>

namespace quillmere {

namespace {

QLabel* plainLabel(QWidget* parent, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

NoteStatusView::NoteStatusView(const NoteSession& session, NoteSession::Clock clock, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_clock(std::move(clock))
    , m_created(plainLabel(this))
    , m_editedDot(plainLabel(this, QStringLiteral("·")))
    , m_edited(plainLabel(this))
    , m_meetingDot(plainLabel(this, QStringLiteral("·")))
    , m_meeting(plainLabel(this))
    , m_hint(plainLabel(this, NoteStatusText::hint))
    , m_error(new LineLimitedLabel(1, this))
{
    QColor tertiary = m_hint->palette().color(QPalette::PlaceholderText);
    tertiary.setAlphaF(0.6f);
    m_hint->setStyleSheet(QStringLiteral("color: %1").arg(tertiary.name(QColor::HexArgb)));
    m_error->setStyleSheet(QStringLiteral("color: #c62828"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (QLabel* label : {m_created, m_editedDot, m_edited, m_meetingDot, m_meeting})
        row->addWidget(label);
    // The hint stands at the right end; the error, alone while it shows, takes the whole line.
    row->addWidget(m_hint, 1, Qt::AlignRight);
    row->addWidget(m_error, 1);
    connect(&session, &NoteSession::statusChanged, this, &NoteStatusView::refresh);
    refresh();
}

QStringList NoteStatusView::texts() const
{
    QStringList shown;
    for (QLabel* label : {m_created, m_edited, m_meeting, m_hint})
        if (!label->isHidden())
            shown << label->text();
    if (!m_error->isHidden())
        shown << m_error->fullText();
    return shown;
}

void NoteStatusView::refresh()
{
    const NoteStatusText text = NoteStatusText::of(m_session.createdAt(), m_session.updatedAt(), m_session.meeting(),
                                                   m_clock(), TimeZone::current(), icu::Locale::getDefault().getName());
    const bool failed = !m_session.saveError().isEmpty();
    m_created->setText(text.created);
    m_created->setHidden(failed);
    m_edited->setText(text.edited.value_or(QString()));
    m_edited->setHidden(failed || !text.edited);
    m_editedDot->setHidden(failed || !text.edited);
    m_meeting->setText(text.meeting ? QStringLiteral("▶ ") + *text.meeting : QString());
    m_meeting->setHidden(failed || !text.meeting);
    m_meetingDot->setHidden(failed || !text.meeting);
    m_error->setFullText(m_session.saveError());
    m_error->setHidden(!failed);
    showHintIfItFits();
}

void NoteStatusView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showHintIfItFits();
}

void NoteStatusView::showHintIfItFits()
{
    // A hint cut short ("saved while you") says nothing: it gives way whole.
    int needed = m_hint->sizeHint().width();
    for (QLabel* label : {m_created, m_editedDot, m_edited, m_meetingDot, m_meeting})
        if (!label->isHidden())
            needed += label->sizeHint().width() + layout()->spacing();
    const bool laidOut = testAttribute(Qt::WA_Resized);
    m_hint->setHidden(!m_error->isHidden() || (laidOut && needed > contentsRect().width()));
}

} // namespace quillmere
