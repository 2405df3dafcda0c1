#pragma once

#include <functional>

namespace quillmere {

// When the X display goes away, Qt's xcb platform logs "The X11 connection broke" and ends the process
// with exit(1) from inside its event loop: no quit of ours runs, and exit() runs the destructors while
// the services' threads still work. While a DisplayLoss lives, a Qt message handler waits for that
// message: it runs `keep` once (what a quit keeps, without the display) and ends the process at once
// with status 1. Other messages go to the handler in place before.
//
// Declared after what `keep` uses, so that it goes first: once it is destroyed the earlier handler is
// back and `keep` is never called, even for a message another thread logs meanwhile; a destruction
// that meets `keep` running waits for it, which ends the process. Main thread; one at a time.
class DisplayLoss {
public:
    explicit DisplayLoss(std::function<void()> keep);
    ~DisplayLoss();
    DisplayLoss(const DisplayLoss&) = delete;
    DisplayLoss& operator=(const DisplayLoss&) = delete;
};

} // namespace quillmere
