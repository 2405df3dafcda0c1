#pragma once

#include "core/base/Time.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// One model call. Callers choose their own token limit, thinking switch, temperature and time-out.
struct LLMRequest {
    // Sees the status and the raw body of every HTTP reply, before the reply is judged;
    // not called when no HTTP reply arrives. May be called on any thread.
    using ResponseObserver = std::function<void(int status, std::string_view body)>;

    LLMRequest(std::optional<std::string> system, std::string prompt, std::optional<std::string> imageJPEG,
               std::int64_t maxTokens, bool enableThinking, double temperature, Seconds timeout);

    // Sent as a separate system message only when present and not empty.
    std::optional<std::string> system;
    std::string prompt;
    // One JPEG image sent with the prompt.
    std::optional<std::string> imageJPEG;
    std::int64_t maxTokens = 0;
    bool enableThinking = false;
    double temperature = 0;
    Seconds timeout{0};
    ResponseObserver onResponse;

    // The text a run log records: the system text, "\n\n---\n\n" and the prompt, or the prompt alone.
    std::string recordedPrompt() const;
    static std::string recordedPrompt(const std::optional<std::string>& system, std::string_view prompt);
};

} // namespace quillmere
