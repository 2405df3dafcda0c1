#pragma once

#include "core/tracking/Meeting.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillmere {

// The meetings' rows as the meeting notes windows use them; texts in UTF-8; any failure is thrown.
class MeetingRecords {
public:
    virtual ~MeetingRecords() = default;

    virtual std::optional<Meeting> get(std::int64_t id) = 0;
    virtual void update(std::int64_t id, const std::string& title, const std::string& notes) = 0;
    // Sets the title only while the row still has `ifCurrent`; true when it did.
    virtual bool updateTitle(std::int64_t id, const std::string& to, const std::string& ifCurrent) = 0;
};

} // namespace quillmere
