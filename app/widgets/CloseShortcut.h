#pragma once

class QWidget;

namespace quillmere {

// Lets the desktop's close key (QKeySequence::Close: Ctrl+W, Ctrl+F4) close the window as its title
// bar's button does, through close(): the window's own close event still decides, so a window that
// saves, asks or refuses as it closes does so here too. Anywhere in the window, whichever child has
// the focus.
void addCloseShortcut(QWidget& window);

} // namespace quillmere
