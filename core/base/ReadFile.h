#pragma once

#include <filesystem>
#include <string>

namespace quillmere {

// Reads a whole file that is not ours (a desktop entry, a file of the application folder, a file under
// /proc), following links as any program would. Files of ours are read and written through OwnFile.
// Fails with std::system_error.
std::string readFile(const std::filesystem::path& path);

} // namespace quillmere
