#include "core/base/Folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace quillmere {

void createFolders(const std::filesystem::path& folder, mode_t mode)
{
    std::filesystem::path partial;
    for (const auto& component : folder.lexically_normal()) {
        partial /= component;
        if (component.empty() || partial == partial.root_path())
            continue;
        if (::mkdir(partial.c_str(), mode) == 0)
            continue;
        const int error = errno;
        struct stat info{};
        if (error == EEXIST && ::stat(partial.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        throw std::system_error(error == EEXIST ? ENOTDIR : error, std::generic_category(),
                                "cannot create " + partial.string());
    }
}

} // namespace quillmere
