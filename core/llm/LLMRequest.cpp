#include "core/llm/LLMRequest.h"

namespace quillmere {

LLMRequest::LLMRequest(std::optional<std::string> system, std::string prompt, std::optional<std::string> imageJPEG,
                       std::int64_t maxTokens, bool enableThinking, double temperature, Seconds timeout)
    : system(std::move(system))
    , prompt(std::move(prompt))
    , imageJPEG(std::move(imageJPEG))
    , maxTokens(maxTokens)
    , enableThinking(enableThinking)
    , temperature(temperature)
    , timeout(timeout)
{
}

std::string LLMRequest::recordedPrompt() const
{
    return recordedPrompt(system, prompt);
}

std::string LLMRequest::recordedPrompt(const std::optional<std::string>& system, std::string_view prompt)
{
    if (!system || system->empty())
        return std::string(prompt);
    return *system + "\n\n---\n\n" + std::string(prompt);
}

} // namespace quillmere
