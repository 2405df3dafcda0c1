#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The citation markers of an answer: source numbers in square brackets, one or several separated by
// commas ("[2]", "[1, 3]"), source 1 being the first. Pure functions, safe on any thread.
namespace quillmere::Citations {

// The URL scheme of citation links: "quillmere-cite:2" opens source 2.
inline constexpr std::string_view scheme = "quillmere-cite";

// The text with each marker whose numbers all name one of `count` sources replaced by one Markdown
// link per number ("[\[2\]](quillmere-cite:2)"), numbers as written; any other marker stays as it is.
std::string linked(std::string_view text, std::int64_t count);
// The distinct source numbers from 1 to `count` that the markers cite, in order of first appearance; a
// number that cannot be read or names no source drops alone, not its whole marker.
std::vector<std::int64_t> cited(std::string_view text, std::int64_t count);
// The number a citation link names, signed and unchecked: it may be 0, negative or beyond the sources,
// so the caller compares it with its sources before use. Nothing for any other URL.
std::optional<std::int64_t> number(std::string_view url);

} // namespace quillmere::Citations
