#pragma once

#include "core/llm/LLMConfig.h"
#include "core/llm/LLMRequest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The wire format of an OpenAI-style chat completions server, used only by LLMClient.
namespace quillmere::ChatWire {

// The compact JSON body of a request, "/" written as "\/"; nothing when it cannot be encoded
// (a temperature that is not a finite number).
std::optional<std::string> requestBody(const LLMRequest& request, const LLMConfig& config);

struct Choice {
    std::optional<std::string> content;
    std::optional<std::string> finishReason;
};

struct Response {
    std::optional<std::string> model;
    std::vector<Choice> choices;
};

// Nothing when the body is not a readable reply: a required key missing or a value of another JSON type.
std::optional<Response> decodeResponse(std::string_view body);

// The server's explanation of an error status: its {"error": {"message": …}}, else the first
// 500 bytes of the body trimmed, else "no details".
std::string errorDetail(std::string_view body);

// True when a status 400 body says the request did not fit the model's context.
bool isContextExceeded(std::string_view body);

// The content without reasoning blocks, trimmed; empty when a reasoning block never closed.
std::string stripThinking(std::string_view content);

// "Response without content" or "Empty response" with a note on why the server stopped.
std::string withFinishReason(std::string message, const std::optional<std::string>& finishReason,
                             std::int64_t maxTokens);

} // namespace quillmere::ChatWire
