#include "app/notes/MeetingStatusView.h"

#include "app/notes/MeetingStatusText.h"
#include "app/widgets/SymbolIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <unicode/locid.h>

namespace quillmere {

namespace {

const QColor red(0xd3, 0x2f, 0x2f);
const QColor statusOrange(0xe6, 0x7e, 0x00);

std::string_view symbolOf(MeetingStatusText::Mark mark)
{
    switch (mark) {
    case MeetingStatusText::Mark::recording: return "record.circle";
    case MeetingStatusText::Mark::timer: return "timer";
    case MeetingStatusText::Mark::document: return "doc.text";
    case MeetingStatusText::Mark::hourglass: return "hourglass";
    case MeetingStatusText::Mark::progress: return {};
    case MeetingStatusText::Mark::check: return "checkmark.circle";
    case MeetingStatusText::Mark::warning: return "exclamationmark.circle";
    case MeetingStatusText::Mark::failure: return "exclamationmark.triangle.fill";
    }
    return {};
}

void paint(QLabel* label, const QColor& colour)
{
    label->setStyleSheet(QStringLiteral("color: %1").arg(colour.name(QColor::HexArgb)));
}

} // namespace

MeetingStatusView::MeetingStatusView(const MeetingNotesSession& session, std::function<Instant()> clock,
                                     QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_clock(std::move(clock))
    , m_mark(new QLabel(this))
    , m_busy(new QProgressBar(this))
    , m_text(new QLabel(this))
    , m_error(new QLabel(this))
{
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedSize(16, 8);
    for (QLabel* label : {m_text, m_error})
        label->setTextFormat(Qt::PlainText);
    m_mark->setObjectName("mark");
    m_text->setWordWrap(true);
    m_text->setMaximumHeight(m_text->fontMetrics().lineSpacing() * 2 + 2);
    m_error->setWordWrap(true);
    paint(m_error, red);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_mark);
    row->addWidget(m_busy);
    row->addWidget(m_text, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(row);
    column->addWidget(m_error);

    connect(&session, &MeetingNotesSession::statusChanged, this, &MeetingStatusView::refresh);
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &MeetingStatusView::refresh);
    m_tick.start();
    refresh();
}

QString MeetingStatusView::text() const
{
    return m_text->text();
}

QString MeetingStatusView::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void MeetingStatusView::refresh()
{
    const MeetingStatusText line = MeetingStatusText::at(m_clock(), m_session.start(), m_session.end(),
                                                         m_session.state(), TimeZone::current(),
                                                         icu::Locale::getDefault().getName());
    m_text->setText(line.text);
    m_mark->setHidden(line.mark == MeetingStatusText::Mark::progress);
    m_busy->setHidden(line.mark != MeetingStatusText::Mark::progress);
    QColor colour = palette().color(QPalette::PlaceholderText);
    switch (line.tone) {
    case MeetingStatusText::Tone::primary:
        colour = palette().color(QPalette::WindowText);
        break;
    case MeetingStatusText::Tone::secondary:
        break;
    case MeetingStatusText::Tone::red:
        colour = red;
        break;
    case MeetingStatusText::Tone::orange:
        colour = statusOrange;
        break;
    }
    paint(m_text, colour);
    const int side = m_text->fontMetrics().height();
    m_mark->setPixmap(SymbolIcon::pixmap(symbolOf(line.mark), side,
                                         line.mark == MeetingStatusText::Mark::recording ? red : colour,
                                         devicePixelRatioF()));
    m_mark->setAccessibleName(QString::fromLatin1(symbolOf(line.mark).data(),
                                                  static_cast<qsizetype>(symbolOf(line.mark).size())));
    m_error->setText(m_session.saveError());
    m_error->setHidden(m_session.saveError().isEmpty());
}

} // namespace quillmere
