#pragma once

#include "core/base/Time.h"

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <string>

namespace quillmere {

// One row of `meeting_digests`: a version of the model's digest of a meeting.
struct MeetingDigest {
    std::int64_t id = 0; // 0 until stored
    std::int64_t meetingId = 0;
    Instant createdAt{};
    std::string model{};
    std::string prompt{};   // as recorded: the user context, "\n\n---\n\n" and the prompt, or the prompt alone
    std::string response{}; // Markdown
    bool thinking = false;
    std::int64_t durationMs = 0;
    bool truncated = false;    // the reply stopped at the token limit
    std::string fingerprint{}; // of the meeting input the digest was made from

    // Decodes the current row by column name.
    static MeetingDigest fromRow(const SQLite::Statement& row);

    friend bool operator==(const MeetingDigest&, const MeetingDigest&) = default;
};

} // namespace quillmere
