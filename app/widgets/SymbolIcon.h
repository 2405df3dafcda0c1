#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <string_view>
#include <vector>

namespace quillmere::SymbolIcon {

// The symbols the windows show, by the names the design gives them ("gearshape", "mic", "record.circle"):
// the desktop icon theme's symbolic icon where the theme has a match, else our own drawing, shipped in the
// program, so every symbol is drawn whatever the theme and whatever the fonts.

// Every symbol there is a drawing for.
const std::vector<std::string_view>& names();
// A null icon for a name that is none of them.
QIcon icon(std::string_view symbol);
// The symbol as a silhouette in one colour, `side` logical pixels square, sharp at the ratio given. Drawn
// once and then taken from Qt's pixmap cache: the pages paint the same few symbols again and again.
QPixmap pixmap(std::string_view symbol, int side, const QColor& color, qreal devicePixelRatio = 1.0);

} // namespace quillmere::SymbolIcon
