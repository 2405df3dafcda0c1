#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

namespace quillmere {

// Visits the path itself when it is a regular file (a symbolic link there is followed), or every
// regular file at any depth below it when it is a folder, hidden ones included. Below the path,
// symbolic links are neither visited nor followed, and entries that cannot be read are skipped.
// Each file comes with its allocated size in bytes (disk blocks, not its length).
void forEachRegularFile(const std::filesystem::path& path,
                        const std::function<void(const std::filesystem::path& file, std::int64_t bytes)>& visit);

} // namespace quillmere
