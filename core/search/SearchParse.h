#pragma once

#include "core/base/DayRange.h"
#include "core/base/Time.h"
#include "core/llm/LLMRequest.h"
#include "core/search/SearchQuery.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A question read by the language model: the prompt that asks for a structured query as JSON, its
// request, and the reading of the reply back into a query. Pure functions, safe on any thread.
namespace quillmere::SearchParse {

inline constexpr std::int64_t maxTokens = 200;
inline constexpr Seconds timeout{15.0};

// Thirteen lines that describe the JSON wanted and end with "Search: " and the text unchanged; today
// reads as its weekday and key ("Friday, 2025-01-17").
std::string prompt(std::string_view input, const DayRange& today);
// The prompt with the user context as system text, no image, thinking off, temperature 0.
LLMRequest request(std::string_view input, const DayRange& today, const std::optional<std::string>& userContext);

// The query in the reply's JSON object (the text from its first "{" to its last "}"); nothing when there
// is no such object. Values of the wrong type, impossible dates and unknown intents leave their field
// empty; dates are days of today's calendar and day start, a range runs from the earlier day to the
// later one, and a first day alone runs to today (or is the one day when it lies ahead). The reply is
// outside input: nothing in it makes this throw.
std::optional<SearchQuery> parse(std::string_view reply, const DayRange& today);

} // namespace quillmere::SearchParse
