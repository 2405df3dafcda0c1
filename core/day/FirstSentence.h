#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// A one-sentence caption of a Markdown summary: headings dropped, list, quote and emphasis marks
// removed, the first sentence, cut to `limit` user-perceived characters with "…" at the end of a cut.
// Nothing when no text is left.
std::optional<std::string> firstSentence(std::string_view text, std::size_t limit);

} // namespace quillmere
