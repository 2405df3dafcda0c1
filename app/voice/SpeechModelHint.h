#pragma once

#include <string_view>

namespace quillmere {

// Where the user installs a speech model: said wherever a dictation stops for the lack of one.
inline constexpr std::string_view speechModelHint = "Speech models are installed in Settings \u2192 Dictation.";

} // namespace quillmere
