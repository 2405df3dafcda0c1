#pragma once

#include <filesystem>
#include <sys/types.h>

namespace quillmere {

// Creates the folder and every missing parent with `mode`; existing folders keep theirs. A link on the
// way is followed: this is for a folder the person chose or one of the desktop's (the data folder,
// ~/.config), which they may have placed anywhere. Fails with std::system_error (for example when a
// parent is a file).
void createFolders(const std::filesystem::path& folder, mode_t mode);

// Creates `root` as createFolders() does, then each folder from below `root` down to `folder`, which are
// ours: one that is there already must be a folder itself, never a link (wherever it points, or
// nowhere), so that nothing of ours is written through a link. `folder` lies below `root`. Fails with
// OwnFile::Refused for a link ("<path> is a symbolic link"), std::invalid_argument for a `folder` outside
// `root`, and std::system_error otherwise (a file where a folder should be: ENOTDIR).
void createOwnFolders(const std::filesystem::path& root, const std::filesystem::path& folder, mode_t mode);

// Whether `folder` is there as createOwnFolders() leaves it, for reading or removing what is in it:
// `root` a folder (a link followed, as there) and each folder from below `root` down to `folder` a
// folder itself, never a link. False when one is missing or a file stands in its place. Fails with
// OwnFile::Refused for a link ("<path> is a symbolic link") and std::invalid_argument for a `folder`
// outside `root`; `folder` may be `root` itself.
bool ownFoldersExist(const std::filesystem::path& root, const std::filesystem::path& folder);

} // namespace quillmere
