#pragma once

#include <string>
#include <string_view>

namespace quillmere {

// The live text of a dictation: the settled part (final results joined by single spaces) and the
// provisional tail of the latest result that is not final yet. The user sees the two one after the other.
struct LiveTranscript {
    std::string finalText;
    std::string volatileText;

    bool operator==(const LiveTranscript&) const = default;

    // `settled` followed by `piece` trimmed of Unicode white space and line breaks, with one space between;
    // `settled` alone when nothing of `piece` is left.
    static std::string join(std::string_view settled, std::string_view piece);
};

} // namespace quillmere
