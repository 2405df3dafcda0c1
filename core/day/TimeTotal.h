#pragma once

#include "core/base/Time.h"

#include <string>

namespace quillmere {

// A labelled sum of time: per application, window title or web domain.
struct TimeTotal {
    std::string id{};   // what is totalled: a bundle id, a window title or a domain
    std::string name{}; // what is shown: the application's name, or the title or domain itself
    Seconds seconds{0};

    friend bool operator==(const TimeTotal&, const TimeTotal&) = default;
};

} // namespace quillmere
