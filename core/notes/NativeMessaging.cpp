#include "core/notes/NativeMessaging.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <unistd.h>

namespace quillmere::NativeMessaging {

namespace {

// Reads into `buffer` until `wanted` bytes are there or the stream ends; returns how many arrived.
std::size_t readInto(const ReadSome& read, char* buffer, std::size_t wanted)
{
    std::size_t done = 0;
    while (done < wanted) {
        const std::ptrdiff_t got = read(buffer + done, std::min(wanted - done, chunkBytes));
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

} // namespace

std::string readMessage(const ReadSome& read)
{
    char header[sizeof(std::uint32_t)];
    if (readInto(read, header, sizeof header) < sizeof header)
        throw NativeMessagingError::truncatedLength();
    std::uint32_t expected = 0;
    std::memcpy(&expected, header, sizeof expected);
    if (expected > maxMessageBytes)
        throw NativeMessagingError::tooLong(expected, maxMessageBytes);
    // Grown as the bytes arrive: a header alone, whatever it announces, costs no memory.
    std::string body;
    while (body.size() < expected) {
        const std::size_t held = body.size();
        const std::size_t asked = std::min<std::size_t>(expected - held, chunkBytes);
        body.resize(held + asked);
        const std::ptrdiff_t got = read(body.data() + held, asked);
        body.resize(held + static_cast<std::size_t>(std::max<std::ptrdiff_t>(got, 0)));
        if (got <= 0)
            throw NativeMessagingError::truncatedBody(expected, held);
    }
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
