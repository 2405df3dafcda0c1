#include "app/search/CollapsedGroup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace quillmere {

CollapsedGroup::CollapsedGroup(const QString& title, int count, bool isExpanded, std::function<void()> toggle,
                               QWidget* parent)
    : QFrame(parent)
    , m_expanded(isExpanded)
    , m_toggle(std::move(toggle))
{
    setObjectName("collapsedGroup");
    setCursor(Qt::PointingHandCursor);
    setStyleSheet("#collapsedGroup { background-color: rgba(128, 128, 128, 20); border-radius: 8px; }");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    auto* name = new QLabel(title, this);
    name->setObjectName("groupTitle");
    name->setTextFormat(Qt::PlainText);
    QFont medium = name->font();
    medium.setWeight(QFont::Medium);
    name->setFont(medium);
    layout->addWidget(name);
    layout->addStretch(1);
    auto* number = new QLabel(QString::number(count), this);
    number->setObjectName("groupCount");
    number->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(number);
    auto* chevron = new QLabel(isExpanded ? QStringLiteral("⌃") : QStringLiteral("⌄"), this);
    chevron->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(chevron);
}

void CollapsedGroup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_toggle) {
        const auto toggle = m_toggle;
        toggle();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

} // namespace quillmere
