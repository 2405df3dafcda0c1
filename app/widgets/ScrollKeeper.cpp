#include "app/widgets/ScrollKeeper.h"

#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariant>

namespace quillmere {

namespace {

// The place kept for the next turn, on the area itself, so that every keeper of one turn finds it.
constexpr const char* keptProperty = "quillmereKeptScroll";

} // namespace

ScrollKeeper::ScrollKeeper(QScrollArea& area)
    : m_area(area)
{
    const QVariant kept = area.property(keptProperty);
    m_value = kept.isValid() ? kept.toInt() : area.verticalScrollBar()->value();
    // Until the new content has its sizes, it keeps at least the old height: the place is not cut short.
    if (QWidget* content = area.widget(); content && !kept.isValid())
        content->setMinimumHeight(content->height());
}

ScrollKeeper::~ScrollKeeper()
{
    if (QWidget* content = m_area.widget(); content && content->layout())
        content->layout()->activate();
    // Setting the flag again has the area take the content's new size at once.
    m_area.setWidgetResizable(m_area.widgetResizable());
    m_area.verticalScrollBar()->setValue(m_value);
    if (m_area.property(keptProperty).isValid())
        return;
    m_area.setProperty(keptProperty, m_value);
    QTimer::singleShot(0, &m_area, [area = QPointer<QScrollArea>(&m_area)] {
        if (!area)
            return;
        const QVariant kept = area->property(keptProperty);
        area->setProperty(keptProperty, QVariant());
        if (QWidget* content = area->widget()) {
            content->setMinimumHeight(0);
            if (content->layout())
                content->layout()->activate();
            area->setWidgetResizable(area->widgetResizable());
        }
        if (kept.isValid())
            area->verticalScrollBar()->setValue(kept.toInt());
    });
}

} // namespace quillmere
