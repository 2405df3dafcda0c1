#pragma once

#include "core/base/Json.h"
#include "core/base/Time.h"

#include <SQLiteCpp/Database.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillmere {

class AppDatabase;

// Note texts the store refused when the program quit, and the other writes a person made that had not
// landed then, kept in a file of the data folder (or of the state folder, when the data folder refuses
// too) until the next start stores them where they belong: nothing typed is lost to a failing database. The file is a file of ours (see OwnFile): read without following links,
// only when it is a regular file of a sane size, replaced by name, set aside when it cannot be used.
// Keeping and restoring in one process run one at a time.
namespace UnsavedNotes {

inline constexpr std::string_view fileName = "unsaved-notes.json";
// Far more than anyone types; a file past it is set aside unread.
inline constexpr std::size_t maxFileBytes = std::size_t(64) << 20;

struct Note {
    Instant createdAt;
    std::u16string title;
    std::u16string body;
    // The stored note the text belongs to; none for a note that was never stored.
    std::optional<std::int64_t> id = std::nullopt;

    bool operator==(const Note&) const = default;
};

// A kept write other than a note's text, as the program that made it describes it: a JSON object whose
// "kind" (a string) names what it is, with fields that say where it belongs. A note's entry has no kind,
// as in the files of earlier versions. The file keeps each write with an id of its own ("keptId").
using Write = Json::Value;
// What the replay of one kept write did.
enum class Replayed {
    // Stored now, or by an earlier restore that was cut short.
    stored,
    // Its row is gone, or no longer what it was made for: nothing was left to change (a tick, a deletion,
    // a meeting's end). Logged, not stored, not set aside.
    foundNoRow,
    // Text typed for a row that is gone (a marked moment's note, a meeting's notes): set aside with it.
    textFoundNoRow,
    // Made for a write set aside before it (the note of a marked moment, a tick of a new todo): set aside
    // with it, where it cannot land on another row.
    belongsToAWriteSetAside,
    // Not a record this program can read: set aside, storing nothing.
    unreadable,
};
// Stores one kept write at the next start, with `keptId`, the id it is kept under (the same at every
// restore that reads it): the write and markStored(keptId) land in one transaction, and a write
// already marked is not stored again. `setAside` holds the entries this restore set aside before it.
// Throws when the store refuses it.
using Replay =
    std::function<Replayed(const Write& write, const std::string& keptId, const std::vector<Write>& setAside)>;

// Whether an instant kept in the file (milliseconds since 1970) lies in the dates the views can show:
// years 1 to 9999, a day inside each end, so that every time zone still names a day in that range. An
// entry with an instant outside them is set aside, not stored.
bool isWithinShownDates(std::int64_t millis);

// Marks the kept write `keptId` as stored, inside the caller's write transaction; false, writing
// nothing, when it is marked already (a restore cut short stored it, and it must not land twice).
bool markStored(SQLite::Database& connection, const std::string& keptId);
// Whether the kept write `keptId` is marked as stored; inside the caller's read or write.
bool isStored(SQLite::Database& connection, const std::string& keptId);

// Adds the writes, each under a new id, and then the notes to the file in `folder`, after those still
// kept there, and logs where they are. What has the name and is not a readable list is first set aside
// ("unsaved-notes.json.unreadable", then ".unreadable.2", …). Fails with std::system_error when the file
// cannot be written or what is there cannot be set aside; nothing there is then lost.
void keep(const std::filesystem::path& folder, const std::vector<Note>& notes, const std::vector<Write>& writes = {});

// The file beside the unsaved-notes file of `folder` that one run sets the entries it cannot store aside
// in (notes as a keep writes them, or writes): the first set-aside makes it under a name that overwrites
// nothing ("unsaved-notes.json.unreadable", then ".unreadable.2", …, 0600), and the later ones add to it,
// replacing it whole through a temporary file. A person can read them there, and no restore stores them.
// One at a time with the keeps and restores of the process.
class AsideFile {
public:
    explicit AsideFile(std::filesystem::path folder);

    // Adds the entries, logs it naming them by `what` ("1 kept entry that cannot be stored") and returns
    // the file. When the run's file is gone or no longer a list, a new one is made beside it. Fails with
    // std::system_error; what the file held stays.
    std::filesystem::path add(const std::vector<Write>& entries, const std::string& what);

private:
    const std::filesystem::path m_folder;
    std::optional<std::filesystem::path> m_file;
};

// Hears, from a restore, the file it set `entries` aside in because the store refused them or cannot
// read them, once they are out of the kept file.
using SetAsideTold = std::function<void(const std::filesystem::path& file, const std::vector<Write>& entries)>;

// Stores what is kept in `folder`, in the order kept, from the file and from the temporary files a keep
// cut short left beside it: each note at most once (see NoteStore::storeOnce: a restore cut short and
// run again stores nothing twice), a stored note getting its text back and any other becoming a new
// note created at its own time, all saved `now`; each other write through `replay`, at most once (a
// write kept by an earlier version without an id goes by its text and its place among the same texts
// in its file). Logs each, then removes those files and forgets their writes' marks. A note created
// outside the dates the views can show is set aside instead (into `aside`, the run's file, or with none
// a file of this restore's own), and so is a write `replay` cannot read (every write without one), one
// whose kept id is not a text, one the store refuses (see isPassingFailure: a constraint, a damaged
// page, …), text whose row is gone, a write made for one set aside, and a file that cannot be read; the
// entries after them are stored all the same. What is set aside leaves the files it was read from in
// the same step, before anything else is done. Returns how many entries were stored; a write that found
// no row is not among them. When a write meets a failure of the store as a whole (another program's
// lock, a read-only file, a full disk, …), those not stored yet stay in the file for the next start and
// the error passes on.
// `folder` lies at or below `root`, the folder the person or the desktop chose (the data folder is its
// own root; the state folder lies in $XDG_STATE_HOME): each folder below `root` down to `folder` is a
// folder of ours (see ownFoldersExist), and when one is a link nothing is read, stored or removed and
// the restore fails with OwnFile::Refused.
int restore(const std::filesystem::path& root, const std::filesystem::path& folder,
            std::shared_ptr<AppDatabase> database, Instant now, const Replay& replay = {},
            const SetAsideTold& setAsideTold = {}, AsideFile* aside = nullptr);
// The same for a folder that is its own root (the data folder).
int restore(const std::filesystem::path& folder, std::shared_ptr<AppDatabase> database, Instant now,
            const Replay& replay = {}, const SetAsideTold& setAsideTold = {}, AsideFile* aside = nullptr);

// An entry a restore takes up: a note's text or another write.
using Entry = std::variant<Note, Write>;
// What a restore of `folder` (below `root`, as for restore) would store, in the order it takes them up,
// read without changing anything: the windows show those records as writes on their way until the
// restore ends. Leaves out what the restore sets aside (a note created outside the shown dates), and
// gives nothing of a file it cannot read or of folders it refuses.
std::vector<Entry> kept(const std::filesystem::path& root, const std::filesystem::path& folder);

} // namespace UnsavedNotes

} // namespace quillmere
