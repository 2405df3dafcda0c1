#pragma once

#include <filesystem>

namespace quillmere {

// Shows a file or folder in the desktop's file manager, selected in its parent folder, through the
// freedesktop FileManager1 service on the session bus. Without such a service, or when it refuses,
// the folder itself (a file's parent) is opened with the desktop's default handler instead. Returns
// at once; main thread.
void revealInFileManager(const std::filesystem::path& item);

} // namespace quillmere
