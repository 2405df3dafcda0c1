#include "core/day/ForEachRegularFile.h"

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere {

namespace {

// st_blocks counts 512-byte units whatever the file system's block size.
std::int64_t allocatedBytes(const struct stat& status)
{
    return static_cast<std::int64_t>(status.st_blocks) * 512;
}

// Takes over the descriptor of an open folder.
void walkFolder(int folder, const std::filesystem::path& path,
                const std::function<void(const std::filesystem::path&, std::int64_t)>& visit)
{
    DIR* listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat status {};
        if (::fstatat(::dirfd(listing), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(status.st_mode)) {
            visit(path / name, allocatedBytes(status));
        } else if (S_ISDIR(status.st_mode)) {
            const int child = ::openat(::dirfd(listing), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                walkFolder(child, path / name, visit);
        }
    }
    ::closedir(listing);
}

} // namespace

void forEachRegularFile(const std::filesystem::path& path,
                        const std::function<void(const std::filesystem::path& file, std::int64_t bytes)>& visit)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return;
    if (S_ISREG(status.st_mode)) {
        visit(path, allocatedBytes(status));
    } else if (S_ISDIR(status.st_mode)) {
        const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0)
            walkFolder(folder, path, visit);
    }
}

} // namespace quillmere
