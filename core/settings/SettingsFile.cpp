#include "core/settings/SettingsFile.h"

#include "core/base/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quillmere::SettingsFile {

namespace {

[[noreturn]] void fail(int code, const std::filesystem::path& file)
{
    throw std::system_error(code, std::generic_category(), "cannot read " + file.string());
}

std::string problemOf(const std::system_error& error)
{
    switch (error.code().value()) {
    case ELOOP: return "a symbolic link, which Quillmere does not follow; put the file itself there";
    case EFBIG: return "larger than 1 MiB, far more than settings take";
    case EINVAL: return "not a regular file";
    default: return std::string("cannot be read (") + std::strerror(error.code().value()) + ")";
    }
}

} // namespace

std::string readBytes(const std::filesystem::path& file)
{
    // Non-blocking, so that a pipe put in the file's place cannot hold the open up.
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        fail(errno, file);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        fail(errno, file);
    if (!S_ISREG(info.st_mode))
        fail(EINVAL, file);
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        fail(EFBIG, file);
    // The file may grow while it is read: never more than the bound.
    std::string bytes(maxBytes + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, file);
        }
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    if (filled > maxBytes)
        fail(EFBIG, file);
    bytes.resize(filled);
    return bytes;
}

Read read(const std::filesystem::path& file)
{
    std::string bytes;
    try {
        bytes = readBytes(file);
    } catch (const std::system_error& error) {
        const int code = error.code().value();
        if (code == ENOENT || code == ENOTDIR)
            return {};
        return {Read::Outcome::unreadable, {}, problemOf(error)};
    }
    try {
        return {Read::Outcome::json, Json::Value::parse(bytes), {}};
    } catch (const Json::Value::parse_error& error) {
        // The parser counts the bytes it has read, the one it stopped at included.
        const std::size_t offset = std::min<std::size_t>(error.byte > 0 ? error.byte - 1 : 0, bytes.size());
        const Position at = positionOf(bytes, offset);
        return {Read::Outcome::unreadable, {},
                "not JSON: it breaks at line " + std::to_string(at.line) + ", column " + std::to_string(at.column)};
    }
}

Position positionOf(std::string_view text, std::size_t offset)
{
    Position position;
    const std::size_t end = std::min(offset, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++position.line;
            position.column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++position.column; // a continuation byte belongs to the character before it
        }
    }
    return position;
}

} // namespace quillmere::SettingsFile
