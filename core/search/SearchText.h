#pragma once

#include "core/search/HighlightRange.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The one definition of a word and of folded text that keyword parsing, snippets and the people
// search share. Texts are UTF-8; pure functions, safe on any thread.
namespace quillmere::SearchText {

// The words of the text in order, repeats kept. A word is a maximal run of user-perceived characters
// whose first code point is alphabetic or numeric: "e-mail" is "e" and "mail", "Q3/2025" is "Q3" and
// "2025", and an "e" with a combining accent is one character of a word.
std::vector<std::string> words(std::string_view text);
// The same words as UTF-16 ranges of the text.
std::vector<HighlightRange> wordRanges(std::u16string_view text);

// Where each user-perceived character (grapheme cluster) of the text starts, as UTF-16 positions,
// followed by the text's length.
std::vector<std::size_t> characterBounds(std::u16string_view text);

// Case and diacritics removed, "ß" written "ss", lower case: "Straße", "STRASSE" and "strasse" all
// give "strasse", "Zürich" gives "zurich".
std::string fold(std::string_view text);
// `fold` of each word of `words`.
std::vector<std::string> foldedWords(std::string_view text);

// True when the phrase's folded words occur as one contiguous run of the text's folded words; false
// for a phrase without words.
bool containsPhrase(std::string_view text, std::string_view phrase);
// The same on words folded before.
bool containsPhrase(const std::vector<std::string>& foldedText, const std::vector<std::string>& foldedPhrase);

// The text as UTF-16, and back (ill-formed UTF-8 reads as U+FFFD).
std::u16string utf16(std::string_view text);
std::string utf8(std::u16string_view text);

} // namespace quillmere::SearchText
