#include "core/base/Folders.h"

#include "core/base/OwnFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace quillmere {

namespace {

// Makes the folder unless it is there; `existing` tells whether what is there already will do.
template <typename Existing>
void makeFolder(const std::filesystem::path& folder, mode_t mode, Existing existing)
{
    if (::mkdir(folder.c_str(), mode) == 0)
        return;
    const int error = errno;
    if (error == EEXIST && existing(folder))
        return;
    throw std::system_error(error == EEXIST ? ENOTDIR : error, std::generic_category(),
                            "cannot create " + folder.string());
}

// The path of `folder` below `root`; "." for `root` itself.
std::filesystem::path below(const std::filesystem::path& root, const std::filesystem::path& folder)
{
    const std::filesystem::path path = folder.lexically_normal().lexically_relative(root.lexically_normal());
    if (path.empty() || *path.begin() == "..")
        throw std::invalid_argument(folder.string() + " does not lie below " + root.string());
    return path;
}

} // namespace

void createFolders(const std::filesystem::path& folder, mode_t mode)
{
    std::filesystem::path partial;
    for (const auto& component : folder.lexically_normal()) {
        partial /= component;
        if (component.empty() || partial == partial.root_path())
            continue;
        makeFolder(partial, mode, [](const std::filesystem::path& path) {
            struct stat info{};
            return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        });
    }
}

void createOwnFolders(const std::filesystem::path& root, const std::filesystem::path& folder, mode_t mode)
{
    const std::filesystem::path ours = below(root, folder);
    createFolders(root, mode);
    std::filesystem::path partial = root;
    for (const auto& component : ours) {
        if (component.empty() || component == ".")
            continue;
        partial /= component;
        makeFolder(partial, mode, [](const std::filesystem::path& path) {
            struct stat info{};
            if (::lstat(path.c_str(), &info) != 0)
                return false;
            if (S_ISLNK(info.st_mode))
                throw OwnFile::Refused(OwnFile::Refused::Reason::link, path, "a symbolic link");
            return S_ISDIR(info.st_mode);
        });
    }
}

bool ownFoldersExist(const std::filesystem::path& root, const std::filesystem::path& folder)
{
    const std::filesystem::path ours = below(root, folder);
    struct stat info{};
    if (::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    std::filesystem::path partial = root;
    for (const auto& component : ours) {
        if (component.empty() || component == ".")
            continue;
        partial /= component;
        if (::lstat(partial.c_str(), &info) != 0)
            return false;
        if (S_ISLNK(info.st_mode))
            throw OwnFile::Refused(OwnFile::Refused::Reason::link, partial, "a symbolic link");
        if (!S_ISDIR(info.st_mode))
            return false;
    }
    return true;
}

} // namespace quillmere
