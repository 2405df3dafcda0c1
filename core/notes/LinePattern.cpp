#include "core/notes/LinePattern.h"

#include "core/notes/Utf16.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace quillmere {

LinePattern::LinePattern(std::u16string_view pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    const icu::UnicodeString source(pattern.data(), Utf16::length(pattern));
    m_pattern.reset(icu::RegexPattern::compile(source, 0, parseError, status));
    if (U_FAILURE(status))
        throw std::invalid_argument(std::string("malformed regular expression: ") + u_errorName(status));
}

LinePattern::~LinePattern() = default;

LinePattern::Matcher::Matcher(const LinePattern& pattern, std::u16string_view text)
    : m_text(std::make_unique<icu::UnicodeString>(false, text.empty() ? u"" : text.data(), Utf16::length(text)))
{
    UErrorCode status = U_ZERO_ERROR;
    m_matcher.reset(pattern.m_pattern->matcher(*m_text, status));
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("cannot match a regular expression: ") + u_errorName(status));
}

LinePattern::Matcher::~Matcher() = default;

std::optional<LinePattern::Captures> LinePattern::Matcher::match(TextRange line)
{
    // The default anchoring bounds make the region's ends the input's ends for "^" and "$".
    UErrorCode status = U_ZERO_ERROR;
    m_matcher->region(line.location, line.end(), status);
    if (U_FAILURE(status) || !m_matcher->lookingAt(status) || U_FAILURE(status))
        return std::nullopt;
    Captures captures;
    for (std::int32_t group = 0; group <= m_matcher->groupCount(); ++group) {
        const std::int32_t start = m_matcher->start(group, status);
        const std::int32_t end = m_matcher->end(group, status);
        if (U_FAILURE(status))
            return std::nullopt;
        if (start < 0)
            captures.emplace_back();
        else
            captures.emplace_back(TextRange{start, end - start});
    }
    return captures;
}

} // namespace quillmere
