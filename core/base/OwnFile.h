#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>

namespace quillmere::OwnFile {

// A file of ours that we read back from a folder of ours: never read through a link, a FIFO or a
// device, never read past a sane size, replaced by name (a link at the name is replaced, its target
// never touched), and set aside under a name that overwrites nothing when it cannot be used.

// What is at the name is not a file of ours to read: a link, a FIFO, a device, a folder, or a regular
// file larger than asked. The text names the file and what it is ("<path> is a FIFO").
class Refused : public std::runtime_error {
public:
    enum class Reason { link, notRegularFile, tooLarge };

    // `description` says what is there: "a symbolic link", "a FIFO", "larger than 65536 bytes", …
    Refused(Reason reason, const std::filesystem::path& file, std::string description)
        : std::runtime_error(file.string() + " is " + description)
        , m_reason(reason)
        , m_description(std::move(description))
    {
    }
    Reason reason() const { return m_reason; }
    const std::string& description() const { return m_description; }

private:
    Reason m_reason;
    std::string m_description;
};

// The bytes of the regular file at `path`; nothing when nothing has the name (nor can have it: a
// file stands where a folder of the path should be). Never blocks (a FIFO is
// refused, not opened for waiting). Fails with Refused (see above) and with std::system_error when it
// cannot be read.
std::optional<std::string> read(const std::filesystem::path& path, std::size_t maxBytes);
// The same for a file whose folder is a folder of ours below `root` (see ownFoldersExist in
// core/base/Folders.h): nothing when one of the folders is missing; fails with Refused, reading
// nothing, when one of them is a link.
std::optional<std::string> read(const std::filesystem::path& root, const std::filesystem::path& path,
                                std::size_t maxBytes);

// Removes the name `path` in a folder of ours below `root` (a link at the name goes, never what it
// points to). False when nothing had the name or one of the folders is missing. Fails with Refused,
// removing nothing, when one of the folders is a link, and with std::system_error when the name cannot
// be removed.
bool remove(const std::filesystem::path& root, const std::filesystem::path& path);

// Puts a regular file of `mode` holding the bytes at the name: written to a temporary "<name>.XXXXXX"
// in the same folder, flushed, then renamed over the name, and the folder flushed. Whatever had the
// name goes, a link included (its target is never written). Fails with std::system_error; whatever had
// the name is then untouched.
void replace(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0600);

// Moves what has the name `from` to "<name>.unreadable", or the first free of "<name>.unreadable.2",
// "<name>.unreadable.3", …, where <name> is `name`; never over anything that exists. A regular file
// set aside is made 0600. Returns where it went; fails with std::system_error.
std::filesystem::path setAside(const std::filesystem::path& from, const std::filesystem::path& name);
inline std::filesystem::path setAside(const std::filesystem::path& path) { return setAside(path, path); }

// Writes the bytes to a new file set aside as above (0600). Fails with std::system_error.
std::filesystem::path keepAside(const std::filesystem::path& name, std::string_view bytes);

} // namespace quillmere::OwnFile
