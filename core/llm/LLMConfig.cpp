#include "core/llm/LLMConfig.h"

#include "core/settings/Settings.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <utility>

namespace quillmere {

namespace {

bool isBlank(UChar32 c)
{
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

} // namespace

LLMConfig::LLMConfig(std::string baseURL, std::string model, std::string apiKey)
    : baseURL(std::move(baseURL))
    , model(std::move(model))
    , apiKey(std::move(apiKey))
{
}

LLMConfig::LLMConfig(const Settings& settings)
    : LLMConfig(settings.llmBaseURL, settings.llmModel, settings.llmAPIKey)
{
}

bool LLMConfig::isConfigured() const
{
    return !trimmedBaseURL().empty();
}

std::string LLMConfig::trimmedBaseURL() const
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(baseURL.data());
    int32_t begin = 0;
    auto end = static_cast<int32_t>(baseURL.size());
    UChar32 c;
    for (int32_t next = begin; begin < end; begin = next) {
        U8_NEXT(bytes, next, end, c);
        if (!isBlank(c))
            break;
    }
    for (int32_t previous = end; end > begin; end = previous) {
        U8_PREV(bytes, begin, previous, c);
        if (!isBlank(c))
            break;
    }
    return baseURL.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

} // namespace quillmere
