#pragma once

#include "core/base/InstantRange.h"
#include "core/capture/Analysis.h"
#include "core/capture/NewScreenshot.h"
#include "core/capture/Screenshot.h"

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

class AppDatabase;
struct PrivateRules;

// Owns the SQL of `screenshots` and `analyses`; the screenshots double as the analysis queue.
// Each write operation is one write transaction and each read one read; database errors pass on.
// Ranges are half open.
class ScreenshotStore {
public:
    struct Counts {
        int pending = 0;
        int failed = 0;
        friend bool operator==(const Counts&, const Counts&) = default;
    };

    explicit ScreenshotStore(std::shared_ptr<AppDatabase> db);

    // Stores a new row: "awaiting_note" for a marked moment, else "pending". Returns its id.
    std::int64_t insert(const NewScreenshot& shot);
    // The same, unless a row of this time and image is stored already: then its id, and nothing is
    // written. One write transaction, so storing a shot again after an interruption adds nothing.
    std::int64_t insertOnce(const NewScreenshot& shot);
    // Stores the analysis and marks its screenshot done; returns the analysis row's id.
    std::int64_t markDone(const Analysis& analysis);
    // Counts an attempt and puts the row back until `at`.
    void reschedule(std::int64_t id, Instant at, const std::string& error);
    void markFailed(std::int64_t id, const std::string& error);
    void markSkipped(std::int64_t id);
    // Sets the note of a moment still awaiting it and queues it. The note is trimmed; blank stores NULL.
    void setNote(std::int64_t id, const std::optional<std::string>& note);
    // Queues every moment still awaiting its note; returns how many.
    int releaseAwaitingNote();
    // Replaces a marked moment's note and, while its image exists, queues it afresh.
    void updateNote(std::int64_t id, const std::optional<std::string>& note);
    // Queues afresh every skipped row with an image whose window `keeping` no longer matches
    // (rows without a window included); returns how many.
    int requeueSkipped(const PrivateRules& keeping);
    // Queues afresh every failed row whose image `imageExists` (given the relative path) confirms.
    int retryFailed(const std::function<bool(const std::string& path)>& imageExists);
    // Clears the back-off of every pending row.
    void clearBackoff();
    // Forgets the image path of a done or skipped row once `removeImage`, given the stored path, reports
    // the image gone. One write transaction, so a row queued again meanwhile keeps its image and its
    // path. True when the path was cleared.
    bool clearPath(std::int64_t id, const std::function<bool(const std::string& path)>& removeImage);
    // The same for many rows in one write transaction, so a long pass takes the writer once per batch;
    // `removeImage` gets each row's id with its path. Returns the ids whose paths were cleared.
    std::vector<std::int64_t> clearPaths(const std::vector<std::int64_t>& ids,
                                         const std::function<bool(std::int64_t id, const std::string& path)>& removeImage);

    // The next row to analyse at `at`: marked moments first, then oldest, then lowest id.
    std::optional<Screenshot> nextDue(Instant at, const std::optional<InstantRange>& in = std::nullopt);
    // The earliest back-off end among pending rows.
    std::optional<Instant> earliestNextAttempt();
    std::optional<Screenshot> get(std::int64_t id);
    std::vector<Screenshot> all();
    // A screenshot's analyses, oldest first.
    std::vector<Analysis> analyses(std::int64_t screenshotId);
    Counts counts();
    int pendingCount(const InstantRange& in);
    std::vector<std::int64_t> pendingIds(const InstantRange& in);
    // Done or skipped rows of the kind taken before the instant that still have their image.
    std::vector<Screenshot> doneWithImages(ScreenshotKind kind, Instant takenBefore);

    // Inside the caller's write: the note of the marked moment taken at `takenAt` into `path` (or whose
    // path was cleared since its image went), and when `id` is given of that row only, as updateNote()
    // sets it, where the moment waits for its note or holds another one. Nothing for a moment that holds
    // this note already, so that storing a note twice queues the moment once, and nothing when no such
    // moment is stored: an id alone may name another row by now. True when it changed the row.
    static bool writeNoteOnce(SQLite::Database& connection, std::optional<std::int64_t> id, Instant takenAt,
                              const std::optional<std::string>& path, const std::optional<std::string>& note);
    // Inside the caller's read or write: whether the marked moment writeNoteOnce() would look for is
    // stored, whatever its note.
    static bool holdsMoment(SQLite::Database& connection, std::optional<std::int64_t> id, Instant takenAt,
                            const std::optional<std::string>& path);

private:
    std::shared_ptr<AppDatabase> m_db;
};

} // namespace quillmere
