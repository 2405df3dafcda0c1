#pragma once

#include "core/search/HighlightRange.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// An excerpt of a hit's text around the first word that matches the search, with every matching word
// marked. Highlight ranges are UTF-16 positions in `text` (as QString counts), never bytes.
struct Snippet {
    // The characters (user-perceived) a snippet takes from the text; the "…" marks come on top.
    static constexpr int length = 160;

    std::string text{};                  // "…" (U+2026) at an end where the text was cut
    std::vector<HighlightRange> highlights{}; // each word of `text` that matches a search word, in order

    // At most `length` characters of the text with its white space collapsed to single blanks: the first
    // match at most a third of the way in where the text allows, each cut on a blank where one lies
    // between the match and the cut. A word matches when its folded form (SearchText::fold) is the folded
    // form of a word of a term. With no terms or no match it shows the beginning. Never fails.
    static Snippet make(std::string_view text, const std::vector<std::string>& terms, int length = Snippet::length);

    friend bool operator==(const Snippet&, const Snippet&) = default;
};

} // namespace quillmere
