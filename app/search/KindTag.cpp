#include "app/search/KindTag.h"

#include <QPainter>

#include <map>

namespace quillmere {

KindTag::KindTag(const QString& kind, QWidget* parent)
    : QLabel(parent)
{
    setObjectName("kindTag");
    setTextFormat(Qt::PlainText);
    setText(kind);
    setMinimumWidth(56);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    small.setWeight(QFont::DemiBold);
    setFont(small);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setContentsMargins(5, 1, 5, 1);
    const QColor color = tint(kind);
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, color);
    setPalette(colors);
    m_fill = color;
    m_fill.setAlpha(38);
}

void KindTag::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    QLabel::paintEvent(event);
}

QColor KindTag::tint(const QString& kind)
{
    static const std::map<QString, QColor> tints{
        {"screen", QColor(0, 122, 255)},    {"marked", QColor(255, 149, 0)},   {"note", QColor(204, 163, 0)},
        {"voice", QColor(175, 82, 222)},    {"meeting", QColor(48, 176, 199)}, {"call", QColor(48, 176, 199)},
        {"digest", QColor(88, 86, 214)},    {"page", QColor(50, 173, 230)},    {"page digest", QColor(50, 173, 230)},
        {"summary", QColor(52, 199, 89)},   {"chat", QColor(255, 45, 85)},
    };
    const auto found = tints.find(kind);
    return found == tints.end() ? QColor(142, 142, 147) : found->second;
}

} // namespace quillmere
