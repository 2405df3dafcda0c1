#pragma once

#include <functional>

namespace quillmere::DisplayLoss {

// When the X display goes away, Qt's xcb platform logs "The X11 connection broke" and ends the process
// with exit(1) from inside its event loop: no quit of ours runs, and exit() runs the destructors while
// the services' threads still work. Installs a Qt message handler that, on that message, runs `keep`
// once (what a quit keeps, without the display) and ends the process at once with status 1. Other
// messages go to the handler in place before. Main thread, once.
void install(std::function<void()> keep);

} // namespace quillmere::DisplayLoss
