#include "app/details/LinkLabel.h"

#include "app/details/DetailStyle.h"

#include <QMouseEvent>

namespace quillmere {

LinkLabel::LinkLabel(const QString& text, std::function<void()> action, QWidget* parent)
    : QLabel(text, parent)
    , m_action(std::move(action))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet("color: " + DetailStyle::color(DetailStyle::Tone::accent).name() + ";");
}

void LinkLabel::click()
{
    if (m_action)
        m_action();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
    QLabel::mouseReleaseEvent(event);
}

} // namespace quillmere
