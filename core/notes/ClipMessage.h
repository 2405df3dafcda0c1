#pragma once

#include "core/notes/ClipBrowser.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// One clip as the browser extension sends it, in JSON by the keys "url", "title", "markdown",
// "clippedAt" and "browser".
struct ClipMessage {
    std::string url;      // as the browser reports it, fragment included
    std::string title;
    std::string markdown; // the page's main content, made by the extension
    // Milliseconds since 1970-01-01 00:00 UTC; absent when the key is missing or null.
    std::optional<double> clippedAt;
    ClipBrowser browser = ClipBrowser::chrome;

    // Reads a JSON object; other keys are ignored. Nothing when the text is not JSON, a required key is
    // missing or not a text, "browser" is neither "chrome" nor "brave", or "clippedAt" is not a number.
    static std::optional<ClipMessage> decode(std::string_view json);
    // The compact JSON object, "clippedAt" only when present.
    std::string json() const;

    friend bool operator==(const ClipMessage&, const ClipMessage&) = default;
};

} // namespace quillmere
