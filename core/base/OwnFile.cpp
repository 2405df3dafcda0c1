#include "core/base/OwnFile.h"

#include "core/base/FileDescriptor.h"
#include "core/base/Folders.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace quillmere::OwnFile {

namespace {

[[noreturn]] void fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

std::string kindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "an unknown kind of file";
}

// A new file beside `name` holding the bytes, flushed and closed; its path.
std::string writeTemporary(const std::filesystem::path& name, std::string_view bytes, mode_t mode)
{
    std::string temporary = name.string() + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        fail("cannot create " + temporary);
    const auto abandon = [&](const std::string& what) {
        const int saved = errno;
        ::close(fd.release());
        ::unlink(temporary.c_str());
        errno = saved;
        fail(what);
    };
    if (::fchmod(fd.get(), mode) != 0)
        abandon("cannot set the mode of " + temporary);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            abandon("cannot write " + temporary);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0)
        abandon("cannot flush " + temporary);
    if (::close(fd.release()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        fail("cannot close " + temporary);
    }
    return temporary;
}

// The rename reaches the disk only with its folder; a failure here loses nothing already renamed.
void flushFolderOf(const std::filesystem::path& path)
{
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

// Owner-only, for a regular file; anything else keeps its mode (changing it would follow a link).
void makeOwnerOnly(const std::filesystem::path& path)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() >= 0 && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode))
        ::fchmod(fd.get(), 0600);
}

// Renames without replacing anything; false when the new name is taken.
bool renameFresh(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        fail("cannot move " + from.string() + " to " + to.string());
    // A file system without the flag: a second hard link is made only where nothing is.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        fail("cannot move " + from.string() + " to " + to.string());
    }
    if (::unlink(from.c_str()) != 0)
        fail("cannot remove " + from.string());
    return true;
}

} // namespace

std::optional<std::string> read(const std::filesystem::path& path, std::size_t maxBytes)
{
    struct stat info {};
    // A file where a folder of the path should be leaves nothing to have the name either.
    const auto nothingThere = [] { return errno == ENOENT || errno == ENOTDIR; };
    if (::lstat(path.c_str(), &info) != 0) {
        if (nothingThere())
            return std::nullopt;
        fail("cannot inspect " + path.string());
    }
    const auto notRegular = [&] {
        const auto reason = S_ISLNK(info.st_mode) ? Refused::Reason::link : Refused::Reason::notRegularFile;
        return Refused(reason, path, kindOf(info.st_mode));
    };
    if (!S_ISREG(info.st_mode))
        throw notRegular();
    const auto tooLarge = [&] {
        return Refused(Refused::Reason::tooLarge, path, "larger than " + std::to_string(maxBytes) + " bytes");
    };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        throw tooLarge();
    // Checked again on what was opened: the name may have changed since.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (nothingThere())
            return std::nullopt;
        if (errno == ELOOP)
            throw Refused(Refused::Reason::link, path, "a symbolic link");
        fail("cannot open " + path.string());
    }
    if (::fstat(fd.get(), &info) != 0)
        fail("cannot inspect " + path.string());
    if (!S_ISREG(info.st_mode))
        throw notRegular();
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot read " + path.string());
        }
        if (n == 0)
            return bytes;
        // A file that grows while it is read stops at the limit too.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes)
            throw tooLarge();
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

std::optional<std::string> read(const std::filesystem::path& root, const std::filesystem::path& path,
                                std::size_t maxBytes)
{
    if (!ownFoldersExist(root, path.parent_path()))
        return std::nullopt;
    return read(path, maxBytes);
}

bool remove(const std::filesystem::path& root, const std::filesystem::path& path)
{
    if (!ownFoldersExist(root, path.parent_path()))
        return false;
    if (::unlink(path.c_str()) == 0) {
        flushFolderOf(path);
        return true;
    }
    if (errno == ENOENT)
        return false;
    fail("cannot remove " + path.string());
}

void replace(const std::filesystem::path& path, std::string_view bytes, mode_t mode)
{
    const std::string temporary = writeTemporary(path, bytes, mode);
    // rename() replaces the name itself: a link there goes, its target stays as it was.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        fail("cannot replace " + path.string());
    }
    flushFolderOf(path);
}

std::filesystem::path setAside(const std::filesystem::path& from, const std::filesystem::path& name)
{
    // Far more than a person lets pile up; the bound only keeps a full folder from looping for ever.
    constexpr int maxCopies = 10000;
    for (int number = 1; number <= maxCopies; ++number) {
        std::filesystem::path aside = name;
        aside += number == 1 ? std::string(".unreadable") : ".unreadable." + std::to_string(number);
        if (renameFresh(from, aside)) {
            makeOwnerOnly(aside);
            flushFolderOf(aside);
            return aside;
        }
    }
    errno = EEXIST;
    fail("no free name to set " + from.string() + " aside");
}

std::filesystem::path keepAside(const std::filesystem::path& name, std::string_view bytes)
{
    const std::string temporary = writeTemporary(name, bytes, 0600);
    try {
        return setAside(temporary, name);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

} // namespace quillmere::OwnFile
