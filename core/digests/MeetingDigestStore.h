#pragma once

#include "core/digests/MeetingDigest.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quillmere {

class AppDatabase;

// Owns the SQL of `meeting_digests`: every digest run adds a version; none is changed or removed. The
// latest version of a meeting has the greatest created_at, ties broken by the greater id. Holds no state
// but the database, so it may be used from any thread; each operation is one read or one write, and
// database errors pass on.
class MeetingDigestStore {
public:
    explicit MeetingDigestStore(std::shared_ptr<AppDatabase> db);

    // Stores a new version (the record's own id is ignored); returns its id.
    std::int64_t insert(const MeetingDigest& digest) const;
    std::optional<MeetingDigest> latest(std::int64_t meetingId) const;
    // The latest version of each meeting that has one; an empty list reads nothing.
    std::map<std::int64_t, MeetingDigest> latest(const std::vector<std::int64_t>& meetingIds) const;
    // Every version of the meeting, oldest first.
    std::vector<MeetingDigest> versions(std::int64_t meetingId) const;

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace quillmere
