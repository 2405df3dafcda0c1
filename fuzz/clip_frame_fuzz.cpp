// The bytes a browser writes to the clip host: one frame, read in pieces of any size, and its body
// decoded as a clip where it lies.
#include "core/notes/ClipMessage.h"
#include "core/notes/NativeMessaging.h"
#include "core/notes/NativeMessagingError.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

using namespace quillmere;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets how many bytes each read of the stream hands out.
    const std::size_t piece = data[0] + 1u;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;
    std::size_t offset = 0;
    const NativeMessaging::ReadSome stream = [&](char* buffer, std::size_t wanted) -> std::ptrdiff_t {
        const std::size_t count = std::min({wanted, piece, length - offset});
        std::memcpy(buffer, bytes + offset, count);
        offset += count;
        return static_cast<std::ptrdiff_t>(count);
    };
    try {
        // Exactly as long as the body, so a read past it leaves the allocation.
        const auto body = std::make_unique<std::string>(NativeMessaging::readMessage(stream));
        body->shrink_to_fit();
        ClipMessage::decodeInPlace(*body);
    } catch (const NativeMessagingError&) {
    }
    // The same bytes as a whole body, without a frame.
    const auto whole = std::make_unique<std::string>(bytes, length);
    whole->shrink_to_fit();
    if (const auto message = ClipMessage::decodeInPlace(*whole)) {
        // What decodes encodes back to the same texts.
        const ClipMessage copy{std::string(message->url), std::string(message->title), std::string(message->markdown),
                               message->clippedAt, message->browser};
        const auto again = ClipMessage::decode(copy.json());
        if (!again || again->url != copy.url || again->title != copy.title || again->markdown != copy.markdown
            || again->browser != copy.browser || again->clippedAt.has_value() != copy.clippedAt.has_value())
            __builtin_trap();
    }
    return 0;
}
