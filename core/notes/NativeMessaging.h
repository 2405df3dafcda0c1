#pragma once

#include "core/notes/NativeMessagingError.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The browser's native messaging frames: a 4-byte body length in the machine's byte order, then the
// body. Pure functions; any thread.
namespace quillmere::NativeMessaging {

// The longest body the reader takes; a longer announced length is refused before any body byte is read.
inline constexpr std::uint32_t maxMessageBytes = 64 * 1024 * 1024;
// The most one read of the stream is asked for.
inline constexpr std::size_t chunkBytes = 65'536;

// Reads at most `size` bytes into `buffer`: the count read, 0 at the end of the stream, negative on an error.
using ReadSome = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

// Reads one frame and returns its body, never reading past it; blocks until the frame is complete or
// the stream ends. An error of the stream counts as its end. The body grows with the bytes received,
// never ahead of them by more than one read.
// Fails with NativeMessagingError.
std::string readMessage(const ReadSome& read);
// The same from a file descriptor (standard input in the clip host); interrupted reads are repeated.
std::string readMessage(int fd);

// The length prefix followed by the body. Fails with std::length_error for a body the prefix cannot count.
std::string frame(std::string_view body);

} // namespace quillmere::NativeMessaging
