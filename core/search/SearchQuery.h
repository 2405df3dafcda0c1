#pragma once

#include "core/search/SearchRange.h"
#include "core/search/Term.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// What a search asks: about what (terms), whom (people), when (range), and, once a language model
// has read the question, what kind of question it is (intent).
struct SearchQuery {
    // `when`: when the user talked, chatted, called or met with someone, or whom they talked to;
    // `what`: what was said, decided or done, and every other question.
    enum class Intent { when, what };

    std::optional<Intent> intent{};
    std::vector<std::string> people{};  // names as written in the question
    std::optional<SearchRange> range{}; // none: all time
    std::vector<Term> terms{};

    // No terms, no intent, no people and no range.
    bool isEmpty() const;
    // An intent, people or a range: terms alone never refine a keyword search.
    bool refinesKeywords() const;

    // "when" or "what".
    static std::string_view intentText(Intent intent);
    // The intent of exactly "when" or "what"; none for any other text.
    static std::optional<Intent> intentFromText(std::string_view text);

    friend bool operator==(const SearchQuery&, const SearchQuery&) = default;
};

} // namespace quillmere
