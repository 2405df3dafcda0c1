#include "app/widgets/Orange.h"

namespace quillmere {

QColor orange()
{
    return QColor(255, 149, 0);
}

} // namespace quillmere
