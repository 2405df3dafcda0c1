#include "core/llm/ChatWire.h"

#include "core/base/Json.h"
#include "core/base/Text.h"

#include <nettle/base64.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace quillmere::ChatWire {

namespace {

using Ordered = nlohmann::ordered_json;

std::string base64(std::string_view bytes)
{
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    return out;
}

Ordered textPart(const std::string& text)
{
    return Ordered{{"type", "text"}, {"text", text}};
}

// An optional text member: absent and null give nothing, another JSON type makes the reply unreadable.
bool readOptionalText(const Json::Value& object, const char* key, std::optional<std::string>& out)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return true;
    if (!found->is_string())
        return false;
    out = found->get<std::string>();
    return true;
}

std::string asciiLowercased(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

std::optional<std::string> requestBody(const LLMRequest& request, const LLMConfig& config)
{
    if (!std::isfinite(request.temperature))
        return std::nullopt;

    Ordered user = Ordered::array({textPart(request.prompt)});
    if (request.imageJPEG) {
        user.push_back(Ordered{{"type", "image_url"},
                               {"image_url", {{"url", "data:image/jpeg;base64," + base64(*request.imageJPEG)}}}});
    }
    Ordered messages = Ordered::array();
    if (request.system && !request.system->empty())
        messages.push_back(Ordered{{"role", "system"}, {"content", Ordered::array({textPart(*request.system)})}});
    messages.push_back(Ordered{{"role", "user"}, {"content", std::move(user)}});

    Ordered body;
    body["model"] = config.model;
    body["temperature"] = request.temperature;
    body["messages"] = std::move(messages);
    body["max_tokens"] = request.maxTokens;
    body["chat_template_kwargs"] = {{"enable_thinking", request.enableThinking}};
    if (!request.enableThinking)
        body["reasoning_effort"] = "none";
    return Json::compactEscapingSlashes(body);
}

std::optional<Response> decodeResponse(std::string_view body)
{
    const auto json = Json::parse(body);
    if (!json || !json->is_object())
        return std::nullopt;
    Response response;
    if (!readOptionalText(*json, "model", response.model))
        return std::nullopt;
    const auto choices = json->find("choices");
    if (choices == json->end() || !choices->is_array())
        return std::nullopt;
    for (const auto& entry : *choices) {
        if (!entry.is_object())
            return std::nullopt;
        const auto message = entry.find("message");
        if (message == entry.end() || !message->is_object())
            return std::nullopt;
        Choice choice;
        if (!readOptionalText(*message, "content", choice.content)
            || !readOptionalText(entry, "finish_reason", choice.finishReason))
            return std::nullopt;
        response.choices.push_back(std::move(choice));
    }
    return response;
}

std::string errorDetail(std::string_view body)
{
    if (const auto json = Json::parse(body); json && json->is_object()) {
        const auto error = json->find("error");
        if (error != json->end() && error->is_object()) {
            const auto message = error->find("message");
            if (message != error->end() && message->is_string())
                return message->get<std::string>();
        }
    }
    std::string detail = Text::trimmed(Text::repairedUtf8(body.substr(0, 500)));
    return detail.empty() ? "no details" : detail;
}

bool isContextExceeded(std::string_view body)
{
    const std::string text = asciiLowercased(Text::repairedUtf8(body));
    for (const char* wording : {"exceed_context_size", "context size", "context length", "context window"}) {
        if (text.find(wording) != std::string::npos)
            return true;
    }
    return false;
}

std::string stripThinking(std::string_view content)
{
    constexpr std::string_view opening = "<think>";
    constexpr std::string_view closing = "</think>";
    // One pass: each block ends at the first closing tag after its opening tag, and once no closing
    // tag follows an opening one, none follows any later opening tag either.
    std::string kept;
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = content.find(opening, from);
        const std::size_t close =
            open == std::string_view::npos ? std::string_view::npos : content.find(closing, open + opening.size());
        if (close == std::string_view::npos)
            break;
        kept.append(content.substr(from, open - from));
        from = close + closing.size();
    }
    kept.append(content.substr(from));
    std::string text = Text::trimmed(kept);
    return text.starts_with(opening) ? std::string() : text;
}

std::string withFinishReason(std::string message, const std::optional<std::string>& finishReason,
                             std::int64_t maxTokens)
{
    if (!finishReason || *finishReason == "stop")
        return message;
    if (*finishReason == "length") {
        return message + ": the reply reached the token limit (" + std::to_string(maxTokens)
            + ") before an answer, probably while thinking";
    }
    return message + " (finish reason: " + *finishReason + ")";
}

} // namespace quillmere::ChatWire
