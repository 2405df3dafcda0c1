#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quillmere::Json {

// Objects keep their keys sorted (nlohmann's default object is ordered by key).
using Value = nlohmann::json;

// Pretty output: two-space indent, sorted keys, ill-formed UTF-8 replaced by U+FFFD.
std::string pretty(const Value& value);
// Compact output, ill-formed UTF-8 replaced.
std::string compact(const Value& value);
// Compact output with every "/" written as "\/", as some peers expect it.
std::string compactEscapingSlashes(const Value& value);
// The same for an object that keeps its keys in insertion order.
std::string compactEscapingSlashes(const nlohmann::ordered_json& value);
// Parses text; nothing when it is not JSON.
std::optional<Value> parse(std::string_view text);

} // namespace quillmere::Json
