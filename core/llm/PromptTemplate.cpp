#include "core/llm/PromptTemplate.h"

#include "core/base/Text.h"

#include <unicode/gregocal.h>

#include <cstdio>

namespace quillmere::PromptTemplate {

namespace {

std::string placeholder(const Value& value)
{
    return "{{" + value.name + "}}";
}

void replaceAll(std::string& text, const std::string& pattern, const std::string& replacement)
{
    // Continues after each replacement, so a replacement that holds the placeholder is left alone.
    for (auto at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + replacement.size()))
        text.replace(at, pattern.size(), replacement);
}

} // namespace

std::string render(std::string_view templateText, const std::vector<Value>& values)
{
    bool mentionsAny = false;
    for (const Value& value : values)
        mentionsAny = mentionsAny || templateText.find(placeholder(value)) != std::string_view::npos;

    std::string text(templateText);
    if (mentionsAny) {
        for (const Value& value : values)
            replaceAll(text, placeholder(value), value.text);
        return text;
    }
    text += "\n\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += "\n";
        text += values[i].label + ": " + values[i].text;
    }
    return text;
}

std::string renderAppendingMissing(std::string_view templateText, const std::vector<Value>& values)
{
    std::string text(templateText);
    // Kept apart until every replacement is done, so no value is filled into an appended block.
    std::string blocks;
    for (const Value& value : values) {
        const std::string name = placeholder(value);
        if (templateText.find(name) != std::string_view::npos) {
            replaceAll(text, name, value.text);
        } else {
            const bool spansLines = value.text.find('\n') != std::string::npos;
            blocks += "\n\n" + value.label + (spansLines ? ":\n" : ": ") + value.text;
        }
    }
    return text + blocks;
}

std::string timeText(Instant at, const TimeZone& zone)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(zone.icu(), status);
    calendar.setTime(epochSeconds(at) * 1000.0, status);
    const int year = calendar.get(UCAL_YEAR, status);
    const int month = calendar.get(UCAL_MONTH, status) + 1;
    const int day = calendar.get(UCAL_DATE, status);
    const int hour = calendar.get(UCAL_HOUR_OF_DAY, status);
    const int minute = calendar.get(UCAL_MINUTE, status);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, month, day, hour, minute);
    return text;
}

std::string windowText(const std::optional<ForegroundState>& window)
{
    if (!window)
        return "unknown";
    std::string text = window->appName;
    if (window->title)
        text += " \u2014 " + *window->title;
    if (window->url)
        text += " \u2014 " + *window->url;
    return text;
}

} // namespace quillmere::PromptTemplate
