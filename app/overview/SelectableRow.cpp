#include "app/overview/SelectableRow.h"

#include <QPalette>

namespace quillmere {

SelectableRow::SelectableRow(QWidget* parent)
    : QFrame(parent)
{
    setAutoFillBackground(true);
}

void SelectableRow::setSelected(bool selected)
{
    QPalette colors = palette();
    QColor fill = selected ? colors.color(QPalette::Highlight) : QColor(Qt::transparent);
    if (selected)
        fill.setAlphaF(0.22f);
    colors.setColor(QPalette::Window, fill);
    setPalette(colors);
    setProperty("selected", selected);
}

} // namespace quillmere
