#pragma once

#include <optional>
#include <string>

namespace quillmere {

// The host of an absolute URL as written in it (percent-encoding kept); nothing when the text does
// not parse as an absolute URL or has no host.
std::optional<std::string> urlHost(const std::string& url);

} // namespace quillmere
