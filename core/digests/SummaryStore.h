#pragma once

#include "core/digests/DaySummary.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

class AppDatabase;

// Owns the SQL of `summaries`: every successful summary run adds a version; none is changed or
// removed. The latest version of a day has the greatest created_at, ties broken by the greater id.
// Holds no state but the database, so it may be made for a single read and used from any thread;
// database errors pass on.
class SummaryStore {
public:
    explicit SummaryStore(std::shared_ptr<AppDatabase> db);

    // Stores a new version (the record's own id is ignored); returns its id.
    std::int64_t insert(const DaySummary& summary) const;
    std::optional<DaySummary> latest(const std::string& day) const;
    // Every version of the day, oldest first.
    std::vector<DaySummary> versions(const std::string& day) const;

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace quillmere
