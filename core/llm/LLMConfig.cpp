#include "core/llm/LLMConfig.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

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

bool LLMConfig::isConfigured() const
{
    return !trimmedBaseURL().empty();
}

std::string LLMConfig::trimmedBaseURL() const
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(baseURL.data());
    const auto length = static_cast<int32_t>(baseURL.size());
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (!isBlank(c))
            break;
        begin = next;
    }
    int32_t end = length;
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(bytes, begin, previous, c);
        if (!isBlank(c))
            break;
        end = previous;
    }
    return baseURL.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

} // namespace quillmere
