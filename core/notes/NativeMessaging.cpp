#include "core/notes/NativeMessaging.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include <unistd.h>

namespace quillmere::NativeMessaging {

namespace {

// Appends to `out` until it holds `wanted` bytes or the stream ends.
void readUpTo(const ReadSome& read, std::string& out, std::size_t wanted)
{
    std::vector<char> scratch(chunkBytes, '\0');
    while (out.size() < wanted) {
        const std::ptrdiff_t got = read(scratch.data(), std::min(wanted - out.size(), scratch.size()));
        if (got <= 0)
            return;
        out.append(scratch.data(), static_cast<std::size_t>(got));
    }
}

} // namespace

std::string readMessage(const ReadSome& read)
{
    std::string header;
    readUpTo(read, header, sizeof(std::uint32_t));
    if (header.size() < sizeof(std::uint32_t))
        throw NativeMessagingError::truncatedLength();
    std::uint32_t expected = 0;
    std::memcpy(&expected, header.data(), sizeof expected);
    if (expected > maxMessageBytes)
        throw NativeMessagingError::tooLong(expected, maxMessageBytes);
    std::string body;
    readUpTo(read, body, expected);
    if (body.size() != expected)
        throw NativeMessagingError::truncatedBody(expected, body.size());
    return body;
}

std::string readMessage(int fd)
{
    return readMessage([fd](char* buffer, std::size_t size) -> std::ptrdiff_t {
        for (;;) {
            const ssize_t got = ::read(fd, buffer, size);
            if (got >= 0 || errno != EINTR)
                return got;
        }
    });
}

std::string frame(std::string_view body)
{
    if (body.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a native message body is limited to 4294967295 bytes");
    const auto length = static_cast<std::uint32_t>(body.size());
    std::string out(sizeof length, '\0');
    std::memcpy(out.data(), &length, sizeof length);
    out.append(body);
    return out;
}

} // namespace quillmere::NativeMessaging
