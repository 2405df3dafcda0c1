#include "app/details/Facts.h"

#include "app/details/DetailStyle.h"

#include <QGridLayout>
#include <QLabel>

namespace quillmere {

Facts::Facts(const std::vector<Row>& rows, QWidget* parent)
    : QWidget(parent)
{
    using namespace DetailStyle;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    int line = 0;
    for (const auto& [name, value] : rows) {
        QLabel* nameLabel = label(name, Font::body, Tone::secondary);
        nameLabel->setWordWrap(false);
        nameLabel->setObjectName("factLabel");
        QLabel* valueLabel = selectableLabel(qstr(value));
        valueLabel->setObjectName("factValue");
        grid->addWidget(nameLabel, line, 0, Qt::AlignTop);
        grid->addWidget(valueLabel, line, 1, Qt::AlignTop);
        ++line;
    }
    grid->setColumnStretch(1, 1);
}

} // namespace quillmere
