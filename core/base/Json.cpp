#include "core/base/Json.h"

namespace quillmere::Json {

std::string pretty(const Value& value)
{
    return value.dump(2, ' ', false, Value::error_handler_t::replace);
}

std::string compact(const Value& value)
{
    return value.dump(-1, ' ', false, Value::error_handler_t::replace);
}

std::string compactEscapingSlashes(const Value& value)
{
    // Outside strings JSON has no "/", so every one in the text belongs to a string.
    const std::string text = compact(value);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '/')
            out += "\\/";
        else
            out += c;
    }
    return out;
}

std::optional<Value> parse(std::string_view text)
{
    Value value = Value::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace quillmere::Json
