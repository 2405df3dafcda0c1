#include "core/llm/LLMReply.h"

namespace quillmere {

LLMReply::LLMReply(std::string text, std::chrono::nanoseconds duration, std::optional<std::string> model,
                   std::optional<std::string> finishReason)
    : text(std::move(text))
    , duration(duration)
    , model(std::move(model))
    , finishReason(std::move(finishReason))
{
}

std::int64_t LLMReply::durationMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

bool LLMReply::isTruncated() const
{
    return finishReason == "length";
}

} // namespace quillmere
