#include "core/base/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quillmere {

namespace {

[[noreturn]] void fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// The file a write to `path` means: a symbolic link (or a chain of them) is followed to the file it
// names, existing or not, so that the link survives and its target gets the new content.
std::filesystem::path writtenFile(const std::filesystem::path& path)
{
    // The same bound on links followed as the kernel's for one path.
    constexpr int maxLinks = 40;
    std::filesystem::path file = path;
    for (int followed = 0;; ++followed) {
        struct stat info {};
        if (::lstat(file.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return file;
            fail("cannot inspect " + file.string());
        }
        if (!S_ISLNK(info.st_mode))
            return file;
        if (followed == maxLinks) {
            errno = ELOOP;
            fail("cannot follow the links of " + path.string());
        }
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(file, error);
        if (error)
            throw std::system_error(error, "cannot read the link " + file.string());
        file = file.parent_path() / target;
    }
}

} // namespace

void writeFileAtomically(const std::filesystem::path& requested, std::string_view bytes, mode_t mode)
{
    const std::filesystem::path path = writtenFile(requested);
    std::string temporary = path.string() + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        fail("cannot create " + temporary);
    const auto abandon = [&](const std::string& what) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        errno = saved;
        fail(what);
    };
    if (::fchmod(fd, mode) != 0)
        abandon("cannot set the mode of " + temporary);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            abandon("cannot write " + temporary);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        abandon("cannot flush " + temporary);
    if (::close(fd) != 0) {
        ::unlink(temporary.c_str());
        fail("cannot close " + temporary);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        fail("cannot replace " + path.string());
    }
}

std::string readFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("cannot open " + path.string());
    std::string out;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int saved = errno;
            ::close(fd);
            errno = saved;
            fail("cannot read " + path.string());
        }
        if (n == 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

} // namespace quillmere
