#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace quillmere {

// What was in front of the user at an instant.
struct ForegroundState {
    // Application identity (see linux AppIdentity); "pid." and the process id when there is none.
    std::string bundleId;
    std::string appName;
    // The focused window's title; absent when unreadable, empty or hidden for a private browser window.
    std::optional<std::string> title;
    // The front tab's URL, for a supported browser only.
    std::optional<std::string> url;

    // Texts compare canonically: equivalent Unicode spellings are equal.
    friend bool operator==(const ForegroundState& a, const ForegroundState& b);
};

struct ForegroundStateHash {
    std::size_t operator()(const ForegroundState& state) const;
};

} // namespace quillmere
