#include "app/search/CollapsedGroup.h"

#include "app/widgets/DigitFont.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace quillmere {

CollapsedGroup::CollapsedGroup(const QString& title, int count, bool isExpanded, std::function<void()> toggle,
                               QWidget* parent)
    : QFrame(parent)
    , m_title(title)
    , m_expanded(isExpanded)
    , m_toggle(std::move(toggle))
{
    setObjectName("collapsedGroup");
    setCursor(Qt::PointingHandCursor);
    // A button to the keyboard as to the mouse: Tab reaches it, Space or Return opens and closes it.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
    setAccessibleDescription(isExpanded ? "Expanded" : "Collapsed");
    const QColor focus = palette().color(QPalette::Highlight);
    setStyleSheet(QString("#collapsedGroup { background-color: rgba(128, 128, 128, 20); border-radius: 8px; "
                          "border: 2px solid transparent; }"
                          "#collapsedGroup:focus { border-color: %1; }")
                      .arg(focus.name()));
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
    number->setFont(withMonospacedDigits(number->font()));
    number->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(number);
    auto* chevron = new QLabel(isExpanded ? QStringLiteral("⌃") : QStringLiteral("⌄"), this);
    chevron->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(chevron);
}

void CollapsedGroup::keyPressEvent(QKeyEvent* event)
{
    const bool press = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (press && m_toggle
        && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        const auto toggle = m_toggle;
        toggle();
        return;
    }
    QFrame::keyPressEvent(event);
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
