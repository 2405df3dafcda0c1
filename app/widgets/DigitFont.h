#pragma once

#include <QFont>

namespace quillmere {

// The font for times, durations and counts that stand in columns: the given font when it draws every
// digit at one width (most sans fonts do), else the system's fixed-width font at the same size and
// weight, so figures line up from row to row.
QFont withMonospacedDigits(const QFont& font);

// Whether every digit 0–9 is drawn at the same width in the font.
bool hasMonospacedDigits(const QFont& font);

} // namespace quillmere
