#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Note texts are UTF-16 wherever positions in them are computed, so that every offset is the one the
// note editor counts (Qt's QString units); the database keeps them as UTF-8. These convert between the
// two and hold the few text checks the note and todo logic shares.
namespace quillmere::Utf16 {

// Ill-formed UTF-8 becomes U+FFFD.
std::u16string fromUtf8(std::string_view text);
// An unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

// The length in UTF-16 units, as the offsets count it.
std::int32_t length(std::u16string_view text);

// Without horizontal white space (tabs and space separators, no line breaks) at both ends.
std::u16string_view trimmedBlanks(std::u16string_view text);
// Without white space and line breaks at both ends.
std::u16string_view trimmedWhiteSpace(std::u16string_view text);

// True when the two texts are canonically equivalent.
bool canonicallyEqual(std::u16string_view a, std::u16string_view b);

} // namespace quillmere::Utf16
