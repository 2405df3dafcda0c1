#pragma once

#include <string>
#include <string_view>

namespace quillmere {

// The text without blanks at both ends: Unicode space separators and tabs. Line breaks stay, so a value
// that carries one is not taken for a clean one.
std::string trimmedOfBlanks(std::string_view text);

} // namespace quillmere
