#pragma once

#include "core/base/Time.h"
#include "core/platform/Preferences.h"
#include "core/storage/DataDirectoryError.h"
#include "core/storage/DataDirectoryLock.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

// The data folder: where it is, creating it owner-only, and the lock that lets one running copy
// record into it. No state of its own; every operation may run on any thread.
namespace quillmere::DataDirectory {

// The preferences key of a folder the user chose.
inline constexpr std::string_view defaultsKey = "dataDirectory";
inline constexpr std::string_view lockFileName = "quillmere.lock";
// The holder's name written into the lock file.
inline constexpr std::string_view applicationName = "Quillmere";

// The folders inside the data folder, named here for the services that write them and for the
// housekeeping that reads them all.
inline constexpr std::string_view shotsFolder = "shots";               // periodic screenshots
inline constexpr std::string_view markedFolder = "marked";             // marked moments
inline constexpr std::string_view voiceFolder = "voice";               // older voice notes' recordings
inline constexpr std::string_view dictationFolder = "dictation";       // recordings of running dictations
inline constexpr std::string_view summaryRunsFolder = "summary-runs";  // prompts and replies of model runs

// The holder named in a lock file.
struct Owner {
    std::int32_t pid = 0;
    std::string name;

    friend bool operator==(const Owner&, const Owner&) = default;
};

// ~/.config/quillmere, computed on each use.
std::filesystem::path defaultURL();

// The folder stored under "dataDirectory" (any non-empty text, tilde-expanded, made absolute against
// the current folder), else defaultURL().
std::filesystem::path resolve(const Preferences& defaults);
// The same from another application's preferences, found by its id (the clip host reads the
// application's); defaultURL() when the id cannot name a preferences file.
std::filesystem::path resolve(std::string_view domain,
                              const std::filesystem::path& preferencesFolder = Preferences::defaultFolder());

// The "id" of the innermost application bundle holding the executable: the nearest folder above it
// with a "bundle.json"; nothing outside a bundle or when that file has no text "id".
// The path is taken as given (symbolic links already resolved by the caller).
std::optional<std::string> enclosingAppBundleID(const std::filesystem::path& executable);

// Stores the folder's path under "dataDirectory", or removes the key when there is none.
void setOverride(const std::optional<std::filesystem::path>& folder, Preferences& defaults);

// True when both name the same folder after normalising, resolving symbolic links and dropping
// trailing slashes.
bool isSameLocation(const std::filesystem::path& a, const std::filesystem::path& b);

// Creates a missing folder, with its missing parents, with mode 0700; an existing folder keeps its mode.
// Fails with DataDirectoryError::notWritable when it cannot be created, is not a folder, or is not writable.
void prepare(const std::filesystem::path& folder);

// Takes the recorder lock: the lock file (0600) is locked exclusively without waiting and then holds
// this process's id and applicationName, one per line. Fails with DataDirectoryError::inUse when
// another process holds it. Any other failure is logged and gives a lock that holds nothing.
DataDirectoryLock lock(const std::filesystem::path& folder);

// The holder the lock file names, without taking or testing the lock; nothing when the file is
// missing, unreadable or malformed. The name loses a carriage return at its line's end and is cut
// to its first 256 bytes (at a character's start); the file is read no further than that.
std::optional<Owner> lockOwner(const std::filesystem::path& folder);

// Tries lock() at once and then every 0.2 s while the folder is in use and the time-out has not
// passed; then fails with the last DataDirectoryError::inUse. Nothing when cancelled while waiting.
std::optional<DataDirectoryLock> waitForLock(const std::filesystem::path& folder, Seconds timeout,
                                             std::stop_token cancel);

} // namespace quillmere::DataDirectory
