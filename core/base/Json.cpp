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

namespace {

// Outside strings JSON has no "/", so every one in the text belongs to a string.
std::string escapingSlashes(const std::string& text)
{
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

} // namespace

std::string compactEscapingSlashes(const Value& value)
{
    return escapingSlashes(compact(value));
}

std::string compactEscapingSlashes(const nlohmann::ordered_json& value)
{
    return escapingSlashes(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

std::optional<Value> parse(std::string_view text)
{
    Value value = Value::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace quillmere::Json
