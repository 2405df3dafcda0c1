#include "app/search/ClickableRow.h"

#include <QMouseEvent>
#include <QPalette>

namespace quillmere {

ClickableRow::ClickableRow(const QString& objectName, std::string selectionKey, bool highlighted,
                           std::function<void()> clicked, QWidget* parent)
    : QFrame(parent)
    , m_selectionKey(std::move(selectionKey))
    , m_clicked(std::move(clicked))
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    setHighlighted(highlighted);
}

void ClickableRow::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    if (!highlighted) {
        setStyleSheet({});
        return;
    }
    const QColor accent = palette().color(QPalette::Highlight);
    setStyleSheet(QString("#%1 { background-color: rgba(%2, %3, %4, 51); border-radius: 6px; }")
                      .arg(objectName())
                      .arg(accent.red())
                      .arg(accent.green())
                      .arg(accent.blue()));
}

void ClickableRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_clicked) {
        // The click may rebuild the list that holds this row: keep a copy of what to call.
        const auto clicked = m_clicked;
        clicked();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

} // namespace quillmere
