#pragma once

#include <filesystem>
#include <string_view>
#include <sys/types.h>

namespace quillmere {

// Writes the whole file or nothing: a temporary file beside it, fsync, rename over the old one.
// A symbolic link at the path is written through: its final target is replaced the same way, beside
// itself, and the link stays. Fails with std::system_error; the old file is then untouched.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0600);

// Reads a whole file; fails with std::system_error.
std::string readFile(const std::filesystem::path& path);

} // namespace quillmere
