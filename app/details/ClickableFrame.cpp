#include "app/details/ClickableFrame.h"

#include "app/details/DetailStyle.h"

#include <QMouseEvent>

namespace quillmere {

ClickableFrame::ClickableFrame(std::function<void()> clicked, std::function<void()> doubleClicked, QWidget* parent)
    : QFrame(parent)
    , m_clicked(std::move(clicked))
    , m_doubleClicked(std::move(doubleClicked))
{
    setObjectName("clickable");
}

void ClickableFrame::setSelected(bool selected, int radius)
{
    m_selected = selected;
    QColor fill = DetailStyle::color(DetailStyle::Tone::accent);
    fill.setAlphaF(0.2f);
    setStyleSheet(selected ? "QFrame#clickable { background: " + fill.name(QColor::HexArgb) +
                                 "; border-radius: " + QString::number(radius) + "px; }"
                           : QString());
}

void ClickableFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_clicked)
        m_clicked();
    QFrame::mousePressEvent(event);
}

void ClickableFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_doubleClicked)
        m_doubleClicked();
    QFrame::mouseDoubleClickEvent(event);
}

} // namespace quillmere
