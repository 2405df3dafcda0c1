#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

class AppDatabase;

// The SQL of a table of digest versions (`meeting_digests` by meeting, `page_digests` by clip): every
// digest run adds a version; none is changed or removed. The latest version of an owner has the
// greatest created_at, ties broken by the greater id. Holds no state but the database, so it may be
// used from any thread; each operation is one read or one write, and database errors pass on.
// `Digest` has the owner's id as a member, a fromRow decoder, and the columns every digest has.
template <typename Digest>
class DigestVersions {
public:
    // Stores a new version (the record's own id is ignored); returns its id.
    std::int64_t insert(const Digest& digest) const;
    std::optional<Digest> latest(std::int64_t ownerId) const;
    // The latest version of each owner that has one; an empty list reads nothing.
    std::map<std::int64_t, Digest> latest(const std::vector<std::int64_t>& ownerIds) const;
    // Every version of the owner, oldest first.
    std::vector<Digest> versions(std::int64_t ownerId) const;

protected:
    DigestVersions(std::shared_ptr<AppDatabase> db, std::string table, std::string ownerColumn,
                   std::int64_t Digest::*owner);

private:
    std::shared_ptr<AppDatabase> m_db;
    std::string m_table;
    std::string m_ownerColumn;
    std::int64_t Digest::*m_owner;
};

} // namespace quillmere
