#include "core/search/SearchAnswerPrompt.h"

#include "core/base/Text.h"
#include "core/search/SearchKind.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace quillmere::SearchAnswerPrompt {

namespace {

std::string dayLabel(const std::string& dayKey, int dayStartMinutes, const TimeZone& calendar)
{
    const std::optional<DayRange> day = DayRange::fromKey(dayKey, dayStartMinutes, calendar);
    return day ? day->shortTitle() : dayKey;
}

// Hour and minute of the instant at the zone's offset; whole seconds are counted down, so 09:05:59 is 09:05.
std::string clockTime(Instant instant, const TimeZone& zone)
{
    constexpr double secondsPerDay = 86400;
    const double local = std::floor(epochSeconds(instant)) + zone.offsetSeconds(instant);
    const auto ofDay = static_cast<int>(local - std::floor(local / secondsPerDay) * secondsPerDay);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", ofDay / 3600, ofDay % 3600 / 60);
    return text;
}

std::string body(const std::optional<SearchHitText>& text)
{
    const std::string trimmed = text ? Text::trimmed(text->text) : std::string();
    if (Text::graphemeCount(trimmed) <= sourceTextLimit)
        return trimmed;
    return Text::graphemePrefix(trimmed, sourceTextLimit) + "…";
}

} // namespace

std::string sourceBlock(std::int64_t number, const SearchHit& hit, const std::optional<SearchHitText>& text,
                        int dayStartMinutes, const TimeZone& calendar, const TimeZone& currentZone)
{
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a literal added before a temporary.
    std::string block = "[";
    block += std::to_string(number);
    block += "] ";
    block += dayLabel(hit.dayKey, dayStartMinutes, calendar);
    if (hit.kind != SearchKind::summary) {
        block += ' ';
        block += clockTime(hit.start, hit.timeZone(currentZone));
    }
    block += " · ";
    block += searchKindText(hit.kind);
    if (text && !text->source.empty()) {
        block += " · ";
        block += text->source;
    }
    const std::string bodyText = body(text);
    if (!bodyText.empty()) {
        block += '\n';
        block += bodyText;
    }
    return block;
}

std::vector<PromptTemplate::Value> values(std::string_view question, const DayRange& today,
                                          const std::vector<std::string>& sources)
{
    std::string joined;
    for (std::size_t i = 0; i < sources.size(); ++i)
        joined += (i == 0 ? "" : "\n\n") + sources[i];
    return {
        {"question", "Question", std::string(question)},
        {"today", "Today", today.title()},
        {"sources", "Sources", std::move(joined)},
    };
}

std::string render(std::string_view templateText, std::string_view question, const DayRange& today,
                   const std::vector<std::string>& sources)
{
    return PromptTemplate::renderAppendingMissing(templateText, values(question, today, sources));
}

LLMRequest request(std::string prompt, bool thinking, const std::optional<std::string>& userContext)
{
    return LLMRequest(userContext, std::move(prompt), std::nullopt, thinking ? 64000 : 3000, thinking, 0.2,
                      Seconds(180.0));
}

} // namespace quillmere::SearchAnswerPrompt
