#include "app/overview/TimelineTooltipView.h"

#include "app/widgets/DigitFont.h"
#include "app/widgets/LineLimitedLabel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quillmere {

namespace {

constexpr int padding = 8;
constexpr qreal cornerRadius = 6;

QFont caption(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

QFont headline(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 1.05);
    font.setWeight(QFont::DemiBold);
    return font;
}

QColor secondary(const QPalette& palette)
{
    QColor text = palette.color(QPalette::WindowText);
    text.setAlphaF(0.6f);
    return text;
}

} // namespace

TimelineTooltipView::TimelineTooltipView(QWidget* parent)
    : QFrame(parent)
{
    setObjectName("timelineTooltip");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedWidth(fixedWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(2);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 84));
    setGraphicsEffect(shadow);
}

const char* TimelineTooltipView::styleName(TimelineTooltip::Style style)
{
    switch (style) {
    case TimelineTooltip::Style::heading: return "heading";
    case TimelineTooltip::Style::body: return "body";
    case TimelineTooltip::Style::secondary: return "secondary";
    case TimelineTooltip::Style::time: return "time";
    case TimelineTooltip::Style::preview: return "preview";
    case TimelineTooltip::Style::monospacedNotes: return "monospacedNotes";
    case TimelineTooltip::Style::noteHeading: return "noteHeading";
    }
    return "body";
}

void TimelineTooltipView::setLines(const std::vector<TimelineTooltip::Line>& lines)
{
    QLayout* column = layout();
    while (QLayoutItem* item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QFont base = QApplication::font();
    const int textWidth = fixedWidth - 2 * padding;
    for (const TimelineTooltip::Line& line : lines) {
        // A preview shows three whole lines at most.
        auto* preview =
            line.style == TimelineTooltip::Style::preview || line.style == TimelineTooltip::Style::monospacedNotes
                ? new LineLimitedLabel(3, this)
                : nullptr;
        QLabel* label = preview ? preview : new QLabel(this);
        label->setObjectName(styleName(line.style));
        label->setTextFormat(Qt::PlainText);
        QString text = QString::fromStdString(line.text);
        QPalette colours = label->palette();
        switch (line.style) {
        case TimelineTooltip::Style::heading:
            label->setFont(headline(base));
            label->setWordWrap(true);
            break;
        case TimelineTooltip::Style::body:
            label->setWordWrap(true);
            break;
        case TimelineTooltip::Style::secondary:
            label->setFont(caption(base));
            colours.setColor(QPalette::WindowText, secondary(colours));
            text = QFontMetrics(label->font()).elidedText(text, Qt::ElideMiddle, textWidth);
            break;
        case TimelineTooltip::Style::time:
            label->setFont(withMonospacedDigits(caption(base)));
            label->setWordWrap(true);
            break;
        case TimelineTooltip::Style::preview:
            label->setFont(caption(base));
            colours.setColor(QPalette::WindowText, secondary(colours));
            break;
        case TimelineTooltip::Style::monospacedNotes: {
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            mono.setPointSizeF(caption(base).pointSizeF());
            label->setFont(mono);
            colours.setColor(QPalette::WindowText, secondary(colours));
            break;
        }
        case TimelineTooltip::Style::noteHeading:
            label->setFont(headline(base));
            colours.setColor(QPalette::WindowText, QColor(0xc9, 0x9a, 0x06));
            text = QStringLiteral("\u270e ") + text;
            break;
        }
        label->setPalette(colours);
        if (preview)
            preview->setFullText(text);
        else
            label->setText(text);
        column->addWidget(label);
        // Shown now: a label added to a card on screen would otherwise appear a turn of the loop later,
        // after the card had taken its size without it.
        label->show();
    }
    resize(fixedWidth, hasHeightForWidth() ? heightForWidth(fixedWidth) : sizeHint().height());
}

std::vector<QLabel*> TimelineTooltipView::lineLabels() const
{
    std::vector<QLabel*> labels;
    for (int i = 0; i < layout()->count(); ++i) {
        if (auto* label = qobject_cast<QLabel*>(layout()->itemAt(i)->widget()))
            labels.push_back(label);
    }
    return labels;
}

void TimelineTooltipView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(card, palette().color(QPalette::Window));
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.15f);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(card);
}

} // namespace quillmere
