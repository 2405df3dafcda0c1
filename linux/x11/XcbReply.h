#pragma once

#include <cstdlib>
#include <memory>

namespace quillmere {

struct XcbFree {
    void operator()(void* reply) const { std::free(reply); }
};

// A reply, event or error from xcb, which the caller frees.
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

} // namespace quillmere
