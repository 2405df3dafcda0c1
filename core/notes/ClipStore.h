#pragma once

#include "core/base/DayRange.h"
#include "core/base/InstantRange.h"
#include "core/base/TimeZone.h"
#include "core/notes/Clip.h"
#include "core/settings/PrivateRules.h"

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

class AppDatabase;

// Owns the SQL of `web_clips`: one row per page and day, updated by later clips of that page on that
// day. Each operation is one transaction; database errors pass on unchanged. No state of its own:
// usable from any thread, and from the clip host beside the application.
class ClipStore {
public:
    struct Upsert {
        std::int64_t clipId = 0;
        bool inserted = false; // false when the day's row of the page was updated

        friend bool operator==(const Upsert&, const Upsert&) = default;
    };

    explicit ClipStore(std::shared_ptr<AppDatabase> db);

    // Stores one clip in one write: the day's row of its page is updated, else a row is made.
    Upsert upsert(const std::string& url, const std::string& title, const std::string& content,
                  const std::string& bundleId, Instant at, int dayStartMinutes, const TimeZone& calendar);
    // The clips first clipped in the day or range, by first clip then id, without the private ones.
    std::vector<Clip> clips(const DayRange& day, const PrivateRules& rules) const;
    std::vector<Clip> clips(const InstantRange& range, const PrivateRules& rules) const;
    // Nothing when there is no such row or it is private.
    std::optional<Clip> clip(std::int64_t id, const PrivateRules& rules) const;
    // Its page digests and search documents go with it; an unknown id is no error.
    void remove(std::int64_t id);

    // The statements of one upsert inside a write the caller holds: the earliest row of `pageURL` first
    // clipped in `day` takes the clip's address, title, content and bundle id, its clipped_at moving only
    // forward; without one a row is inserted, its offset that of `calendar` at `at`. The texts are
    // handed to the database where they lie, so each must be followed by a zero byte (as a
    // std::string's and ClipMessage::View's are).
    static Upsert writeUpsert(SQLite::Database& connection, const std::string& pageURL, const DayRange& day,
                              std::string_view url, std::string_view title, std::string_view content,
                              const std::string& bundleId, Instant at, const TimeZone& calendar);
    // The address up to its first "#": the page's identity within a day.
    static std::string pageURL(std::string_view url);

    // How much of a clip's content its page search document holds: the whole of any ordinary page,
    // while indexing a clip of many megabytes takes memory of its own only for this part.
    static constexpr int indexedContentCharacters = 500'000;
    // The six triggers that keep each clip's "page" and "page_digest" search documents current;
    // run once by the schema migration that last replaced them.
    static const std::string& searchTriggerSQL();

    // The clips first clipped in the range, by first clip then id, private ones included;
    // runs inside the caller's read.
    static std::vector<Clip> fetchClips(SQLite::Database& connection, const InstantRange& range);
    // The clip with that id, private or not; none without a row. Runs inside the caller's read.
    static std::optional<Clip> fetchClip(SQLite::Database& connection, std::int64_t id);

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace quillmere
