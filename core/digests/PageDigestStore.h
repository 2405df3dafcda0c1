#pragma once

#include "core/digests/PageDigest.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quillmere {

class AppDatabase;

// Owns the SQL of `page_digests`: every digest run adds a version; none is changed or removed. The
// latest version of a clip has the greatest created_at, ties broken by the greater id. Holds no state
// but the database, so it may be used from any thread; each operation is one read or one write, and
// database errors pass on.
class PageDigestStore {
public:
    explicit PageDigestStore(std::shared_ptr<AppDatabase> db);

    // Stores a new version (the record's own id is ignored); returns its id.
    std::int64_t insert(const PageDigest& digest) const;
    std::optional<PageDigest> latest(std::int64_t clipId) const;
    // The latest version of each clip that has one; an empty list reads nothing.
    std::map<std::int64_t, PageDigest> latest(const std::vector<std::int64_t>& clipIds) const;
    // Every version of the clip, oldest first.
    std::vector<PageDigest> versions(std::int64_t clipId) const;

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace quillmere
