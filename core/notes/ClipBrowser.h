#pragma once

#include <optional>
#include <string_view>

namespace quillmere {

// The browsers whose clips are accepted, stored by their raw texts "chrome" and "brave".
enum class ClipBrowser {
    chrome,
    brave,
};

std::string_view clipBrowserText(ClipBrowser browser);
// "com.google.Chrome" or "com.brave.Browser".
std::string_view clipBrowserBundleId(ClipBrowser browser);
// "Google Chrome" or "Brave".
std::string_view clipBrowserName(ClipBrowser browser);
// The browser whose raw text, or bundle id, is exactly the text; none for any other.
std::optional<ClipBrowser> clipBrowserFromText(std::string_view text);
std::optional<ClipBrowser> clipBrowserFromBundleId(std::string_view bundleId);

} // namespace quillmere
