#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// Paths kept in the database are relative to the data folder; these turn one into a file to open.
namespace quillmere::StoredPath {

// The file a stored path names inside `folder`, with symbolic links resolved; nothing when the path
// is empty or absolute, has a ".." component, or leads out of the folder through a symbolic link.
// The file itself need not exist.
std::optional<std::filesystem::path> resolve(const std::filesystem::path& folder, std::string_view stored);

} // namespace quillmere::StoredPath
