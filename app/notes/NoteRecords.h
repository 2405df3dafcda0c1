#pragma once

#include "core/base/Time.h"
#include "core/notes/WrittenNote.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillmere {

// The rows of written notes as the note windows use them; any failure is thrown.
class NoteRecords {
public:
    virtual ~NoteRecords() = default;

    virtual std::optional<WrittenNote> get(std::int64_t id) = 0;
    // A new row created at `createdAt` and saved at `savedAt`, in the current time zone; its id.
    virtual std::int64_t insert(Instant createdAt, const std::u16string& title, const std::u16string& body,
                                Instant savedAt) = 0;
    virtual void update(std::int64_t id, const std::u16string& title, const std::u16string& body, Instant at) = 0;
    virtual void remove(std::int64_t id) = 0;
};

} // namespace quillmere
