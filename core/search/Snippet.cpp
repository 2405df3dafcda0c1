#include "core/search/Snippet.h"

#include "core/search/SearchText.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace quillmere {

namespace {

constexpr char16_t ellipsis = u'\u2026';

// The pieces between white-space code points, joined by one blank.
std::u16string collapsedWhiteSpace(std::u16string_view text)
{
    const icu::UnicodeString alias(false, text.data(), static_cast<int32_t>(text.size()));
    std::u16string out;
    bool pendingBlank = false;
    for (int32_t i = 0; i < alias.length();) {
        const UChar32 c = alias.char32At(i);
        const int32_t next = alias.moveIndex32(i, 1);
        if (u_isUWhiteSpace(c)) {
            pendingBlank = !out.empty();
        } else {
            if (pendingBlank)
                out += u' ';
            pendingBlank = false;
            out.append(text.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(next - i)));
        }
        i = next;
    }
    return out;
}

bool isMatch(std::u16string_view word, const std::unordered_set<std::string>& searchWords)
{
    return searchWords.contains(SearchText::fold(SearchText::utf8(word)));
}

std::vector<HighlightRange> highlightsOf(std::u16string_view text, const std::unordered_set<std::string>& searchWords)
{
    std::vector<HighlightRange> out;
    for (const HighlightRange& range : SearchText::wordRanges(text)) {
        if (isMatch(text.substr(range.start, range.end - range.start), searchWords))
            out.push_back(range);
    }
    return out;
}

} // namespace

Snippet Snippet::make(std::string_view text, const std::vector<std::string>& terms, int length)
{
    const std::u16string full = collapsedWhiteSpace(SearchText::utf16(text));
    std::unordered_set<std::string> searchWords;
    for (const std::string& term : terms) {
        for (std::string& word : SearchText::foldedWords(term))
            searchWords.insert(std::move(word));
    }

    // From here on positions count characters of `full`; bounds[i] is where character i starts.
    const std::vector<std::size_t> bounds = SearchText::characterBounds(full);
    const std::size_t count = bounds.size() - 1;
    const auto character = [&](std::size_t utf16) {
        return static_cast<std::size_t>(std::lower_bound(bounds.begin(), bounds.end(), utf16) - bounds.begin());
    };
    const auto isBlank = [&](std::size_t i) { return bounds[i + 1] - bounds[i] == 1 && full[bounds[i]] == u' '; };

    const auto limit = static_cast<std::size_t>(std::max(length, 1));
    std::size_t start = 0;
    std::size_t end = count;
    if (count > limit) {
        std::optional<std::pair<std::size_t, std::size_t>> match;
        for (const HighlightRange& word : SearchText::wordRanges(full)) {
            if (isMatch(std::u16string_view(full).substr(word.start, word.end - word.start), searchWords)) {
                match = std::pair{character(word.start), character(word.end)};
                break;
            }
        }
        const std::size_t lead = match ? std::min(limit / 3, match->first) : 0;
        start = match ? match->first - lead : 0;
        end = std::min(start + limit, count);
        if (end - start < limit)
            start = end - limit;
        if (start != 0) {
            const std::size_t before = match ? match->first : end;
            for (std::size_t i = start; i < count; ++i) {
                if (isBlank(i)) {
                    if (i < before)
                        start = i + 1;
                    break;
                }
            }
        }
        if (end != count) {
            const std::size_t after = match ? match->second : start;
            for (std::size_t i = end; i-- > 0;) {
                if (isBlank(i)) {
                    if (i > after)
                        end = i;
                    break;
                }
            }
        }
    }

    std::u16string excerpt;
    if (start != 0)
        excerpt += ellipsis;
    excerpt.append(full, bounds[start], bounds[end] - bounds[start]);
    if (end != count)
        excerpt += ellipsis;
    return Snippet{SearchText::utf8(excerpt), highlightsOf(excerpt, searchWords)};
}

} // namespace quillmere
