#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::Text {

// Removes Unicode white space and line breaks at both ends.
std::string trimmed(std::string_view text);
// True when trimmed(text) is empty; reads only as far as the first other character.
bool isBlank(std::string_view text);
// True when the two texts are canonically equivalent (compared in NFC).
bool canonicallyEqual(std::string_view a, std::string_view b);
// NFC form, for hashing texts that compare canonically.
std::string normalized(std::string_view text);
// Full Unicode case folding.
std::string caseFolded(std::string_view text);
// True when `needle` occurs in `haystack`, both case-folded and normalised.
bool caseFoldedContains(std::string_view haystack, std::string_view needle);
// The form texts are searched in regardless of letter case, width and compatibility spelling: NFKC
// case folding with default-ignorable characters (soft hyphens, zero-width spaces) removed, so a
// no-break space is a space and fullwidth letters are plain ones; a capital I with dot above is
// the plain "i" it capitalises ("İSTANBUL" holds "istanbul"). Texts in this form are compared byte
// for byte (a found needle is a whole run of characters).
std::string searchFolded(std::string_view text);
// Number of user-perceived characters (extended grapheme clusters).
std::size_t graphemeCount(std::string_view text);
// The first `count` grapheme clusters of the text.
std::string graphemePrefix(std::string_view text, std::size_t count);
// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);
// The bytes with each ill-formed sequence replaced by U+FFFD.
std::string repairedUtf8(std::string_view bytes);

// A regular expression in ICU syntax; never use std::regex on outside text.
class Regex {
public:
    struct Match {
        std::size_t begin = 0; // byte offsets into the searched text
        std::size_t end = 0;
        std::vector<std::optional<std::string>> groups; // group 0 is the whole match
    };

    // Fails with std::invalid_argument for a malformed pattern.
    explicit Regex(std::string_view pattern, bool caseInsensitive = false, bool dotMatchesAll = false);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    std::optional<Match> firstMatch(std::string_view text) const;
    std::vector<Match> allMatches(std::string_view text) const;
    bool isFound(std::string_view text) const;
    // Replaces every match; `$1` in the replacement names a group.
    std::string replaceAll(std::string_view text, std::string_view replacement) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace quillmere::Text
