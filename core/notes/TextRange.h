#pragma once

#include <cstdint>

namespace quillmere {

// A range of a note text in UTF-16 units (the note editor's own offsets): `location` and `length`.
struct TextRange {
    std::int32_t location = 0;
    std::int32_t length = 0;

    std::int32_t end() const { return location + length; }

    friend bool operator==(const TextRange&, const TextRange&) = default;
};

} // namespace quillmere
