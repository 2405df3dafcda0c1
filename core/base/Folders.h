#pragma once

#include <filesystem>
#include <sys/types.h>

namespace quillmere {

// Creates the folder and every missing parent with `mode`; existing folders keep theirs.
// Fails with std::system_error (for example when a parent is a file).
void createFolders(const std::filesystem::path& folder, mode_t mode);

} // namespace quillmere
