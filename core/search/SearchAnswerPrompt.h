#pragma once

#include "core/base/DayRange.h"
#include "core/base/TimeZone.h"
#include "core/llm/LLMRequest.h"
#include "core/llm/PromptTemplate.h"
#include "core/search/SearchHit.h"
#include "core/search/SearchHitText.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The prompt that asks the model to answer a question from numbered search hits. Pure functions, safe
// on any thread.
namespace quillmere::SearchAnswerPrompt {

// Longest text of one source, in user-perceived characters; a longer one is cut and ends in "…".
inline constexpr std::size_t sourceTextLimit = 600;

// "[3] Tue 4 Mar 09:05 · screen · Text Editor — Plan.md" and, on the next line, the hit's text trimmed
// and cut to the limit. The day is the hit's day key in the calendar (the key itself when it names no
// day); the time is the hit's start in its own offset (in `currentZone` without one) and is left out for
// summaries; the kind is its stored text. Without a text, or with an empty one, the header stands alone.
std::string sourceBlock(std::int64_t number, const SearchHit& hit, const std::optional<SearchHitText>& text,
                        int dayStartMinutes, const TimeZone& calendar,
                        const TimeZone& currentZone = TimeZone::current());

// "question", "today" ("Tue 16 Dec 2025") and "sources" (the blocks separated by an empty line).
std::vector<PromptTemplate::Value> values(std::string_view question, const DayRange& today,
                                          const std::vector<std::string>& sources);
// The template with the values put in; a value whose placeholder the template lacks is appended after it.
std::string render(std::string_view templateText, std::string_view question, const DayRange& today,
                   const std::vector<std::string>& sources);
// The prompt with the user context as system text, no image, temperature 0.2, 180 s; 64000 tokens with
// thinking, 3000 without.
LLMRequest request(std::string prompt, bool thinking, const std::optional<std::string>& userContext);

} // namespace quillmere::SearchAnswerPrompt
