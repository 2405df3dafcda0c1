#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// The titles of one application's top-level windows, whatever their state (a call window behind
// others still names the call). Main thread; each read is bounded, and an unreachable window system,
// an application without windows or windows whose titles cannot be read give fewer or no titles.
class ApplicationWindowTitles {
public:
    virtual ~ApplicationWindowTitles() = default;
    // The titles of the windows whose application identity is `bundleId`, in the window system's
    // order; an empty title is kept.
    virtual std::vector<std::string> titles(std::string_view bundleId) = 0;
};

} // namespace quillmere
