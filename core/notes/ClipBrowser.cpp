#include "core/notes/ClipBrowser.h"

namespace quillmere {

namespace {

constexpr ClipBrowser allBrowsers[] = {ClipBrowser::chrome, ClipBrowser::brave};

} // namespace

std::string_view clipBrowserText(ClipBrowser browser)
{
    return browser == ClipBrowser::chrome ? "chrome" : "brave";
}

std::string_view clipBrowserBundleId(ClipBrowser browser)
{
    return browser == ClipBrowser::chrome ? "com.google.Chrome" : "com.brave.Browser";
}

std::string_view clipBrowserName(ClipBrowser browser)
{
    return browser == ClipBrowser::chrome ? "Google Chrome" : "Brave";
}

std::optional<ClipBrowser> clipBrowserFromText(std::string_view text)
{
    for (ClipBrowser browser : allBrowsers)
        if (clipBrowserText(browser) == text)
            return browser;
    return std::nullopt;
}

std::optional<ClipBrowser> clipBrowserFromBundleId(std::string_view bundleId)
{
    for (ClipBrowser browser : allBrowsers)
        if (clipBrowserBundleId(browser) == bundleId)
            return browser;
    return std::nullopt;
}

} // namespace quillmere
