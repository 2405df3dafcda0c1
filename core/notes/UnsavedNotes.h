#pragma once

#include "core/base/Time.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

class AppDatabase;

// Note texts the store refused when the program quit, kept in a file of the data folder (or of the
// state folder, when the data folder refuses too) until the next start stores them: nothing typed is
// lost to a failing database. The file is a file of ours (see OwnFile): read without following links,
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

// Adds the notes to the file in `folder`, after those still kept there, and logs where they are. What
// has the name and is not a readable list of notes is first set aside ("unsaved-notes.json.unreadable",
// then ".unreadable.2", …). Fails with std::system_error when the file cannot be written or what is
// there cannot be set aside; nothing there is then lost.
void keep(const std::filesystem::path& folder, const std::vector<Note>& notes);

// Stores the notes kept in `folder`, those of the file and those of the temporary files a keep cut
// short left beside it, each at most once (see NoteStore::storeOnce: a restore cut short and run again
// stores nothing twice); a stored note gets its text back, any other becomes a new note created at its
// own time, all saved `now`. Logs each, then removes those files. A note created outside the dates the
// views can show is set aside instead, and so is a file that cannot be read. Returns how many notes
// were written. When the store refuses a note, the notes not stored yet stay in the file for the next
// start and the error passes on.
int restore(const std::filesystem::path& folder, std::shared_ptr<AppDatabase> database, Instant now);

} // namespace UnsavedNotes

} // namespace quillmere
