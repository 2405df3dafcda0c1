#include "app/widgets/TextWidth.h"

#include <QFontMetricsF>

#include <cmath>

namespace quillmere {

int neededWidth(const QFont& font, const QString& text)
{
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace quillmere
