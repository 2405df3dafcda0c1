#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace quillmere::OwnFile {

// A file of ours that we read back from a folder of ours: never read through a link, a FIFO or a
// device, never read past a sane size, replaced by name (a link at the name is replaced, its target
// never touched), and set aside under a name that overwrites nothing when it cannot be used.

// What is at the name is not a file of ours to read: a link, a FIFO, a device, a folder, or a regular
// file larger than asked.
class Refused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of the regular file at `path`; nothing when nothing has the name. Fails with Refused (see
// above) and with std::system_error when it cannot be read.
std::optional<std::string> read(const std::filesystem::path& path, std::size_t maxBytes);

// Puts a regular file of `mode` holding the bytes at the name: written to a temporary "<name>.XXXXXX"
// in the same folder, flushed, then renamed over the name. Fails with std::system_error; whatever had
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
