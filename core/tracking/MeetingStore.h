#pragma once

#include "core/base/InstantRange.h"
#include "core/base/TimeZone.h"
#include "core/tracking/Meeting.h"

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

class AppDatabase;

// Owns the SQL of `meetings`. Each write is one write transaction, each read one read; database
// errors pass on. Writes to an id without a row change nothing and are no error.
class MeetingStore {
public:
    explicit MeetingStore(std::shared_ptr<AppDatabase> db);

    // Inserts a running meeting (last seen at its start, empty notes); returns its id.
    std::int64_t insert(Instant startedAt, const std::string& title, const TimeZone& timeZone);
    // Moves last_seen_at of a running meeting; an ended one is left alone.
    void heartbeat(std::int64_t id, Instant at);
    // Ends the meeting at `at`, raised to its start when earlier; overwrites an earlier end.
    void end(std::int64_t id, Instant at);
    void update(std::int64_t id, const std::string& title, const std::string& notes);
    // Sets the title only while the stored one still equals `ifCurrent` (byte-exact); true when it did.
    bool updateTitle(std::int64_t id, const std::string& to, const std::string& ifCurrent);
    // Crash recovery: ends every open meeting at its last heartbeat; returns how many.
    int closeDangling();
    std::optional<Meeting> get(std::int64_t id);
    // The meetings overlapping the range (a running one reaches up to `now`), by start then id.
    std::vector<Meeting> overlapping(const InstantRange& range, Instant now);

    // The same inside the caller's read.
    static std::vector<Meeting> fetchOverlapping(SQLite::Database& connection, const InstantRange& range,
                                                 Instant now);
    // get() inside the caller's read or write.
    static std::optional<Meeting> fetch(SQLite::Database& connection, std::int64_t id);
    // end(), update() and updateTitle() inside the caller's write.
    static void writeEnd(SQLite::Database& connection, std::int64_t id, Instant at);
    static void writeUpdate(SQLite::Database& connection, std::int64_t id, const std::string& title,
                            const std::string& notes);
    static bool writeTitle(SQLite::Database& connection, std::int64_t id, const std::string& to,
                           const std::string& ifCurrent);

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace quillmere
