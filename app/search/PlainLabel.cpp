#include "app/search/PlainLabel.h"

#include <QLabel>

namespace quillmere {

QLabel* PlainLabel::create(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace quillmere
