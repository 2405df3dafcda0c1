#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace quillmere {

// How plain text fits a width.

// The whole pixels one line of text takes in a font: its advance rounded up, so a box of that width
// holds it uncut. (QFontMetrics::horizontalAdvance rounds to the nearest pixel, and a text given a box
// of that width is elided when its advance was rounded down.)
int neededWidth(const QFont& font, const QString& text);

// The lines a text takes wrapped to a width: at word boundaries, and anywhere inside a word longer
// than the width; each without the blank or break it ends on. Line breaks in the text are kept.
QStringList wrappedLines(const QString& text, const QFont& font, int width);

} // namespace quillmere
