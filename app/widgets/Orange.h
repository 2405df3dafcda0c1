#pragma once

#include <QColor>

namespace quillmere {

// The one orange of the windows: the star and tint of a marked moment, and the warnings that go with
// it, drawn alike in the day list, the details and the capsule.
QColor orange();

} // namespace quillmere
