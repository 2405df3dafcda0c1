#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace quillmere {

// A successful answer of the model server.
struct LLMReply {
    LLMReply(std::string text, std::chrono::nanoseconds duration, std::optional<std::string> model,
             std::optional<std::string> finishReason);

    // The first choice's content without reasoning blocks, trimmed; never empty.
    std::string text;
    // From just before the request was sent until the whole reply had arrived, on the monotonic clock.
    std::chrono::nanoseconds duration{0};
    // The model name the server reported.
    std::optional<std::string> model;
    std::optional<std::string> finishReason;

    // Whole milliseconds, truncated.
    std::int64_t durationMs() const;
    // The server stopped at the token limit: the finish reason is exactly "length".
    bool isTruncated() const;

    friend bool operator==(const LLMReply&, const LLMReply&) = default;
};

} // namespace quillmere
