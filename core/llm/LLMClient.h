#pragma once

#include "core/llm/LLMCompleting.h"

#include <cstddef>
#include <optional>
#include <string>

namespace quillmere {

// The chat completions client: one HTTP POST per call over libcurl, no retries. Only http and
// https are spoken, redirects are not followed and TLS certificates are verified. The key goes
// only into the Authorization header, never into an error text. Calls may run concurrently; a call
// whose stop is requested ends within a few milliseconds.
class LLMClient final : public LLMCompleting {
public:
    // The system's standard request time-out.
    static constexpr Seconds timeout{180.0};
    // The largest reply body a call takes in; a larger one fails the call (transient) once the body
    // passes it, without holding more of it.
    static constexpr std::size_t maxReplyBytes = 32 * 1024 * 1024;

    explicit LLMClient(std::size_t replyLimit = maxReplyBytes);

    LLMReply complete(const LLMRequest& request, const LLMConfig& config, std::stop_token stop = {}) const override;

    // The base URL, trimmed of spaces and tabs and of every trailing "/", followed by
    // "/chat/completions"; nothing when that is not a URL with a scheme and a host.
    static std::optional<std::string> endpointURL(const LLMConfig& config);

private:
    std::size_t m_replyLimit;
};

} // namespace quillmere
