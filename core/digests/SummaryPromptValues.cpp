#include "core/base/Text.h"
#include "core/day/FormatDuration.h"
#include "core/digests/LogBuilder.h"
#include "core/digests/MeetingOwnership.h"

#include <algorithm>

// The values of the daily summary prompt, built from the same day as the log.
namespace quillmere::LogBuilder {

namespace {

std::string joinedOrNone(const std::vector<std::string>& blocks, std::string_view separator)
{
    if (blocks.empty())
        return "none";
    std::string text;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            text += separator;
        text += blocks[i];
    }
    return text;
}

} // namespace

std::vector<PromptTemplate::Value> promptValues(const DayRange& day, const DayData& data, const PrivateRules& rules,
                                                Seconds minSpan, const Digests& digests, const Digests& pageDigests)
{
    const TimeZone& calendar = day.calendar();
    return {
        {"date", "Day", day.longText()},
        {"log", "Log", build(data, rules, minSpan, calendar, digests, pageDigests, false)},
        {"app_totals", "Time per app", appTotals(data, rules)},
        {"marked", std::string(markedLabel), markedLines(data, calendar)},
        {"meetings", std::string(meetingsLabel), meetingLines(data, calendar, digests)},
        {"pages", std::string(pagesLabel), pageLines(data, rules, calendar, pageDigests)},
        {"notes", std::string(notesLabel), noteLines(data, calendar, digests)},
    };
}

std::string markedLines(const DayData& data, const TimeZone& calendar)
{
    std::vector<std::string> lines;
    for (const DayScreenshot& screenshot : data.screenshots)
        if (screenshot.isMarked())
            if (auto line = screenshotLine(screenshot, calendar))
                lines.push_back(std::move(*line));
    return joinedOrNone(lines, "\n");
}

std::string meetingLines(const DayData& data, const TimeZone& calendar, const Digests& digests)
{
    const Digests usable = usableDigests(data, digests);
    std::vector<std::string> blocks;
    for (const DayMeeting& meeting : data.meetings) {
        std::string block =
            clockTime(meeting.start, calendar) + "-" + clockTime(meeting.end, calendar) + "  " + collapsed(meeting.title);
        const auto digest = usable.find(meeting.id);
        const std::string body = digest != usable.end() ? digest->second : Text::trimmed(meeting.notes);
        if (!body.empty())
            block += "\n" + body;
        blocks.push_back(std::move(block));
    }
    return joinedOrNone(blocks, "\n\n");
}

std::string noteLines(const DayData& data, const TimeZone& calendar, const Digests& digests)
{
    const Digests usable = usableDigests(data, digests);
    std::vector<std::string> blocks;
    for (const DayNote& note : data.notes) {
        if (note.isEmpty())
            continue;
        const auto owner = MeetingOwnership::owner(note.createdAt, data.meetings);
        if (owner && usable.contains(*owner))
            continue;
        std::string block = clockTime(note.createdAt, calendar) + "  " + note.displayTitle();
        const std::string body = Text::trimmed(note.body);
        if (!body.empty())
            block += "\n" + body;
        blocks.push_back(std::move(block));
    }
    return joinedOrNone(blocks, "\n\n");
}

std::string pageLines(const DayData& data, const PrivateRules& rules, const TimeZone& calendar,
                      const Digests& pageDigests)
{
    std::vector<std::string> blocks;
    for (const Clip& clip : data.clips) {
        if (clip.isPrivate(rules))
            continue;
        const auto digest = pageDigests.find(clip.id);
        std::string body = digest == pageDigests.end() ? std::string() : Text::trimmed(digest->second);
        if (body.empty())
            body = "(no digest)";
        blocks.push_back(clockTime(clip.firstClippedAt, calendar) + "  " + pageLabel(clip) + "\n" + body);
    }
    return joinedOrNone(blocks, "\n\n");
}

std::string appTotals(const ActivityAggregator& aggregator)
{
    std::string text;
    for (const TimeTotal& total : aggregator.appTotals()) {
        if (!text.empty())
            text += "\n";
        text += total.name + "  " + formatDuration(total.seconds);
    }
    return text;
}

std::string appTotals(const DayData& data, const PrivateRules& rules)
{
    DayData visible = data;
    std::erase_if(visible.spans, [&](const DaySpan& span) { return rules.matches(span.state); });
    return appTotals(ActivityAggregator(std::move(visible)));
}

std::string removingRetiredPlaceholders(std::string_view prompt)
{
    std::string text(prompt);
    for (const auto& [placeholder, replacement] : retiredPlaceholders) {
        for (auto at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + replacement.size()))
            text.replace(at, placeholder.size(), replacement);
    }
    return text;
}

} // namespace quillmere::LogBuilder
