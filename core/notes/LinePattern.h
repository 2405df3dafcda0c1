#pragma once

#include "core/notes/TextRange.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexMatcher;
class RegexPattern;
class UnicodeString;
U_NAMESPACE_END

namespace quillmere {

// An ICU regular expression, compiled once, that the todo and slash-command logic matches against
// single lines of a UTF-16 note text: "^" and "$" are the line's ends. A pattern may be shared by
// threads; each use makes its own Matcher.
class LinePattern {
public:
    // The ranges of the match (group 0) and of each capture group, absent for a group that took no
    // part, in UTF-16 offsets of the whole text.
    using Captures = std::vector<std::optional<TextRange>>;

    // Fails with std::invalid_argument for a malformed pattern.
    explicit LinePattern(std::u16string_view pattern);
    ~LinePattern();
    LinePattern(const LinePattern&) = delete;
    LinePattern& operator=(const LinePattern&) = delete;

    // Matches lines of one text, which must outlive it; for one thread.
    class Matcher {
    public:
        Matcher(const LinePattern& pattern, std::u16string_view text);
        ~Matcher();
        Matcher(const Matcher&) = delete;
        Matcher& operator=(const Matcher&) = delete;

        // The match anchored at the line's start, or nothing; the line lies inside the text.
        std::optional<Captures> match(TextRange line);

    private:
        std::unique_ptr<icu::UnicodeString> m_text; // aliases the caller's text
        std::unique_ptr<icu::RegexMatcher> m_matcher;
    };

private:
    std::unique_ptr<icu::RegexPattern> m_pattern;
};

} // namespace quillmere
