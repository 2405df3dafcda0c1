#pragma once

#include <QFont>
#include <QString>

namespace quillmere {

// The whole pixels one line of text takes in a font: its advance rounded up, so a box of that width
// holds it uncut. (QFontMetrics::horizontalAdvance rounds to the nearest pixel, and a text given a box
// of that width is elided when its advance was rounded down.)
int neededWidth(const QFont& font, const QString& text);

} // namespace quillmere
