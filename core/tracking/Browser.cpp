#include "core/tracking/Browser.h"

namespace quillmere::Browsers {

std::string_view bundleId(Browser browser)
{
    switch (browser) {
    case Browser::safari: return "com.apple.Safari";
    case Browser::chrome: return "com.google.Chrome";
    case Browser::brave: return "com.brave.Browser";
    }
    return {};
}

std::string_view displayName(Browser browser)
{
    switch (browser) {
    case Browser::safari: return "Safari";
    case Browser::chrome: return "Google Chrome";
    case Browser::brave: return "Brave Browser";
    }
    return {};
}

std::optional<Browser> fromBundleId(std::string_view id)
{
    for (Browser browser : all) {
        if (bundleId(browser) == id)
            return browser;
    }
    return std::nullopt;
}

} // namespace quillmere::Browsers
