#pragma once

#include "core/base/Time.h"

#include <cstdint>
#include <string>

namespace quillmere {

// One written note of a day.
struct DayNote {
    std::int64_t id = 0;
    Instant createdAt;
    Instant updatedAt; // the last save
    std::string title;
    std::string body; // Markdown

    DayNote() = default;
    // Without a last save: updatedAt is createdAt.
    DayNote(std::int64_t id, Instant createdAt, std::string title, std::string body);
    DayNote(std::int64_t id, Instant createdAt, Instant updatedAt, std::string title, std::string body);

    // The title's words joined by single blanks; when the title has none, those of the first body
    // line that has any; else empty.
    std::string displayTitle() const;
    // True when title and body hold nothing but white space.
    bool isEmpty() const;

    friend bool operator==(const DayNote&, const DayNote&) = default;
};

} // namespace quillmere
