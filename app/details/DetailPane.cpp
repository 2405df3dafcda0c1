#include "app/details/DetailPane.h"

#include "app/details/DetailStyle.h"

#include <QVBoxLayout>

namespace quillmere {

DetailPane::DetailPane(int spacing, QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
}

void DetailPane::refresh()
{
    DetailStyle::clear(m_column);
    build(*m_column);
}

} // namespace quillmere
