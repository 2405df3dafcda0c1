#pragma once

#include "core/base/Time.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

class AppDatabase;

// Note texts the store refused when the program quit, kept in a file of the data folder until the
// next start stores each of them as a new note: nothing typed is lost to a failing database.
namespace UnsavedNotes {

inline constexpr std::string_view fileName = "unsaved-notes.json";

struct Note {
    Instant createdAt;
    std::u16string title;
    std::u16string body;

    bool operator==(const Note&) const = default;
};

// Adds the notes to the file (0600, replaced atomically), after any still kept there, and logs where
// they are. A damaged file is first moved aside to "unsaved-notes.json.unreadable". Fails with
// std::system_error when the file cannot be written.
void keep(const std::filesystem::path& dataDirectory, const std::vector<Note>& notes);

// What the file holds, in the order kept; empty without a file. Fails with std::runtime_error for a
// file that is not ours to read.
std::vector<Note> kept(const std::filesystem::path& dataDirectory);

// Stores every kept note as a new note, created at its own time and saved now, and removes each from
// the file once it is stored; logs each. Returns how many were stored. A note the store refuses again
// stays in the file for the next start; database errors then pass on. A damaged file is moved aside.
int restore(const std::filesystem::path& dataDirectory, std::shared_ptr<AppDatabase> database, Instant now);

} // namespace UnsavedNotes

} // namespace quillmere
