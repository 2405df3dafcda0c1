#include "core/base/Text.h"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <stdexcept>

namespace quillmere::Text {

namespace {

icu::UnicodeString toUnicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool isTrimmable(UChar32 c)
{
    return u_isUWhiteSpace(c) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

const icu::Normalizer2& nfc()
{
    UErrorCode status = U_ZERO_ERROR;
    return *icu::Normalizer2::getNFCInstance(status);
}

icu::UnicodeString normalizedUnicode(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out = nfc().normalize(toUnicode(text), status);
    return U_SUCCESS(status) ? out : toUnicode(text);
}

// Byte offset in the UTF-8 text of a UTF-16 index, counting code points up to it.
std::size_t utf8Offset(const icu::UnicodeString& text, int32_t index)
{
    std::string prefix;
    text.tempSubString(0, index).toUTF8String(prefix);
    return prefix.size();
}

} // namespace

std::string trimmed(std::string_view text)
{
    const icu::UnicodeString u = toUnicode(text);
    int32_t begin = 0;
    int32_t end = u.length();
    while (begin < end && isTrimmable(u.char32At(begin)))
        begin = u.moveIndex32(begin, 1);
    while (end > begin) {
        const int32_t previous = u.moveIndex32(end, -1);
        if (!isTrimmable(u.char32At(previous)))
            break;
        end = previous;
    }
    return toUtf8(u.tempSubStringBetween(begin, end));
}

bool isBlank(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int64_t>(text.size());
    for (int64_t at = 0; at < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0 || !isTrimmable(c))
            return false;
    }
    return true;
}

bool canonicallyEqual(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    // Different texts that are both well-formed and already in NFC cannot be equivalent; spans and
    // window states are compared often, and this spares their usual case the conversions.
    UErrorCode status = U_ZERO_ERROR;
    const auto isNfc = [&](std::string_view text) {
        return isValidUtf8(text)
            && nfc().isNormalizedUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status)
            && U_SUCCESS(status);
    };
    if (isNfc(a) && isNfc(b))
        return false;
    return normalizedUnicode(a) == normalizedUnicode(b);
}

std::string normalized(std::string_view text)
{
    return toUtf8(normalizedUnicode(text));
}

std::string caseFolded(std::string_view text)
{
    return toUtf8(toUnicode(text).foldCase());
}

bool caseFoldedContains(std::string_view haystack, std::string_view needle)
{
    const icu::UnicodeString h = normalizedUnicode(haystack).foldCase();
    const icu::UnicodeString n = normalizedUnicode(needle).foldCase();
    return h.indexOf(n) >= 0;
}

std::string searchFolded(std::string_view text)
{
    const std::string repaired = repairedUtf8(text);
    // Case folding alone turns U+0130 into "i" and a combining dot above, which "istanbul" is not in.
    static constexpr std::string_view dottedCapitalI = "\u0130";
    std::string input;
    input.reserve(repaired.size());
    std::size_t from = 0;
    for (std::size_t at = repaired.find(dottedCapitalI); at != std::string::npos; at = repaired.find(dottedCapitalI, from)) {
        input.append(repaired, from, at - from).push_back('i');
        from = at + dottedCapitalI.size();
    }
    input.append(repaired, from);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* folding = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status))
        return caseFolded(input);
    std::string out;
    icu::StringByteSink<std::string> sink(&out);
    folding->normalizeUTF8(0, icu::StringPiece(input.data(), static_cast<int32_t>(input.size())), sink, nullptr, status);
    return U_SUCCESS(status) ? out : caseFolded(input);
}

namespace {

template <typename Visit>
void forEachGrapheme(const icu::UnicodeString& text, Visit visit)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return;
    it->setText(text);
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; end = it->next()) {
        if (!visit(end))
            return;
    }
}

} // namespace

std::size_t graphemeCount(std::string_view text)
{
    std::size_t count = 0;
    forEachGrapheme(toUnicode(text), [&](int32_t) { ++count; return true; });
    return count;
}

std::string graphemePrefix(std::string_view text, std::size_t count)
{
    const icu::UnicodeString u = toUnicode(text);
    int32_t cut = 0;
    std::size_t seen = 0;
    if (count > 0) {
        forEachGrapheme(u, [&](int32_t end) {
            cut = end;
            return ++seen < count;
        });
    }
    return toUtf8(u.tempSubString(0, cut));
}

bool isValidUtf8(std::string_view bytes)
{
    int32_t i = 0;
    const auto length = static_cast<int32_t>(bytes.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const uint8_t*>(bytes.data()), i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

std::string repairedUtf8(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    int32_t i = 0;
    const auto length = static_cast<int32_t>(bytes.size());
    while (i < length) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(reinterpret_cast<const uint8_t*>(bytes.data()), i, length, c);
        if (c < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    return out;
}

struct Regex::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
};

Regex::Regex(std::string_view pattern, bool caseInsensitive, bool dotMatchesAll)
    : m_impl(std::make_unique<Impl>())
{
    uint32_t flags = 0;
    if (caseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (dotMatchesAll)
        flags |= UREGEX_DOTALL;
    UParseError parseError;
    UErrorCode status = U_ZERO_ERROR;
    m_impl->pattern.reset(icu::RegexPattern::compile(toUnicode(pattern), flags, parseError, status));
    if (U_FAILURE(status))
        throw std::invalid_argument("invalid regular expression: " + std::string(pattern));
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

namespace {

Regex::Match currentMatch(icu::RegexMatcher& matcher, const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    Regex::Match match;
    match.begin = utf8Offset(text, matcher.start(status));
    match.end = utf8Offset(text, matcher.end(status));
    for (int32_t g = 0; g <= matcher.groupCount(); ++g) {
        if (matcher.start(g, status) < 0)
            match.groups.emplace_back(std::nullopt);
        else
            match.groups.emplace_back(toUtf8(matcher.group(g, status)));
    }
    return match;
}

} // namespace

std::vector<Regex::Match> Regex::allMatches(std::string_view text) const
{
    std::vector<Match> matches;
    const icu::UnicodeString u = toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_impl->pattern->matcher(u, status));
    if (U_FAILURE(status))
        return matches;
    while (matcher->find(status) && U_SUCCESS(status))
        matches.push_back(currentMatch(*matcher, u));
    return matches;
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text) const
{
    const icu::UnicodeString u = toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_impl->pattern->matcher(u, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status))
        return std::nullopt;
    return currentMatch(*matcher, u);
}

bool Regex::isFound(std::string_view text) const
{
    return firstMatch(text).has_value();
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString u = toUnicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(m_impl->pattern->matcher(u, status));
    if (U_FAILURE(status))
        return std::string(text);
    const icu::UnicodeString out = matcher->replaceAll(toUnicode(replacement), status);
    return U_SUCCESS(status) ? toUtf8(out) : std::string(text);
}

} // namespace quillmere::Text
