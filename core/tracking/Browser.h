#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quillmere {

// The web browsers whose front tab Quillmere records, known by their application identities.
// Safari has no Linux form: its case stays for stored data and settings, and is never found running.
enum class Browser { safari, chrome, brave };

namespace Browsers {

inline constexpr std::array all{Browser::safari, Browser::chrome, Browser::brave};

// "com.apple.Safari", "com.google.Chrome", "com.brave.Browser": also the stored text.
std::string_view bundleId(Browser browser);
// "Safari", "Google Chrome", "Brave Browser".
std::string_view displayName(Browser browser);
// Nothing for any other application.
std::optional<Browser> fromBundleId(std::string_view bundleId);

} // namespace Browsers

} // namespace quillmere
