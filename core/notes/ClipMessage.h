#pragma once

#include "core/notes/ClipBrowser.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// One clip as the browser extension sends it, in JSON by the keys "url", "title", "markdown",
// "clippedAt" and "browser".
struct ClipMessage {
    // The same message over texts held elsewhere: a body decoded in place, or a ClipMessage. Each text
    // is followed by a zero byte, so it can be handed on as a C string while it holds none itself.
    struct View {
        std::string_view url;
        std::string_view title;
        std::string_view markdown;
        std::optional<double> clippedAt;
        ClipBrowser browser = ClipBrowser::chrome;
    };

    std::string url;      // as the browser reports it, fragment included
    std::string title;
    std::string markdown; // the page's main content, made by the extension
    // Milliseconds since 1970-01-01 00:00 UTC; absent when the key is missing or null.
    std::optional<double> clippedAt;
    ClipBrowser browser = ClipBrowser::chrome;

    // Reads a JSON object; other keys are ignored and of a key given twice the last counts. Nothing
    // when the text is not JSON, a required key is missing or not a text, "browser" is neither "chrome"
    // nor "brave", or "clippedAt" is not a number.
    static std::optional<ClipMessage> decode(std::string_view json);
    // The same without copying a text: `json` is rewritten as its texts are unescaped where they stand,
    // and the view's texts point into it. A body of many megabytes thus takes no memory beside itself.
    static std::optional<View> decodeInPlace(std::string& json);
    View view() const;
    // The compact JSON object, "clippedAt" only when present.
    std::string json() const;

    friend bool operator==(const ClipMessage&, const ClipMessage&) = default;
};

} // namespace quillmere
