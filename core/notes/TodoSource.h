#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace quillmere {

// Where a group of todos lives: the body of a written note or the notes of a meeting, by row id.
struct TodoSource {
    enum class Kind { note, meeting };

    Kind kind = Kind::note;
    std::int64_t id = 0;

    static TodoSource note(std::int64_t id) { return {Kind::note, id}; }
    static TodoSource meeting(std::int64_t id) { return {Kind::meeting, id}; }

    friend bool operator==(const TodoSource&, const TodoSource&) = default;
};

} // namespace quillmere

template <>
struct std::hash<quillmere::TodoSource> {
    std::size_t operator()(const quillmere::TodoSource& source) const noexcept
    {
        return std::hash<std::int64_t>{}(source.id) * 2 + static_cast<std::size_t>(source.kind);
    }
};
