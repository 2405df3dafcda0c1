#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// A browser's answer about the front tab of one of its windows.
struct BrowserUrlResult {
    enum class Kind {
        url,         // `text` is the tab's URL, or none when the window shows no page
        unavailable, // `text` says why the browser gave no usable answer
        incognito,   // a private window: nothing of it may be recorded
    };

    static constexpr std::string_view notRunning = "Browser not running";
    static constexpr std::string_view timedOut = "Browser did not answer in time";
    static constexpr std::string_view notPermitted = "Automation not permitted";

    Kind kind = Kind::url;
    std::optional<std::string> text;

    static BrowserUrlResult page(std::optional<std::string> url) { return {Kind::url, std::move(url)}; }
    static BrowserUrlResult unavailable(std::string_view reason) { return {Kind::unavailable, std::string(reason)}; }
    static BrowserUrlResult privateWindow() { return {Kind::incognito, std::nullopt}; }

    friend bool operator==(const BrowserUrlResult&, const BrowserUrlResult&) = default;
};

} // namespace quillmere
