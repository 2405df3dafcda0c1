#include "app/search/SearchTexts.h"

#include "app/overview/ClockTime.h"
#include "core/day/FormatDuration.h"

#include <unicode/uchar.h>

#include <cstdio>
#include <utility>

namespace quillmere::SearchTexts {

namespace {

std::string lowered(std::string_view text)
{
    // The chips show the words as the index folds them: case only.
    std::string out;
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    while (i < length) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            continue;
        c = u_tolower(c);
        char buffer[4];
        std::int32_t n = 0;
        UBool error = false;
        U8_APPEND(reinterpret_cast<std::uint8_t*>(buffer), n, 4, c, error);
        if (!error)
            out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

std::string clockSpan(Instant start, Instant end, const TimeZone& zone)
{
    return formatClockTime(start, zone) + "–" + formatClockTime(end, zone);
}

// Days since 1 January 1970 of a proleptic Gregorian date.
std::int64_t dayNumber(const DayRange::Date& date)
{
    std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t m = date.month;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

std::string dayTitle(std::string_view key, const DayRange& shownDay)
{
    const auto day = DayRange::fromKey(key, shownDay.startMinutes(), shownDay.calendar());
    return day ? day->shortTitle() : std::string(key);
}

std::string hitTime(const SearchHit& hit, const DayRange& shownDay, std::optional<int> number, bool showsDay)
{
    std::string text = hit.kind == SearchKind::summary ? std::string("—")
                                                       : formatClockTime(hit.start, hit.timeZone(TimeZone::current()));
    if (showsDay)
        text = dayTitle(hit.dayKey, shownDay) + " " + text;
    if (number) {
        // Built by appending: GCC 12 warns falsely (-Wrestrict) about a literal added before a temporary.
        std::string numbered = "[";
        numbered += std::to_string(*number);
        numbered += "] ";
        numbered += text;
        text = std::move(numbered);
    }
    return text;
}

std::string hitTitle(const SearchHit& hit, const std::optional<SearchHitText>& text)
{
    std::string title = text ? text->source : std::string();
    if (!hit.end)
        return title;
    if (hit.kind == SearchKind::span)
        return title + " · " + formatDuration(*hit.end - hit.start);
    if (hit.kind == SearchKind::meeting || hit.kind == SearchKind::digest)
        return title + " · " + clockSpan(hit.start, *hit.end, hit.timeZone(TimeZone::current()));
    return title;
}

std::vector<Chip> chips(const SearchResults& results)
{
    std::vector<Chip> chips;
    for (const std::string& term : results.shownTerms())
        chips.push_back({lowered(term), false});
    const SearchQuery& query = results.query;
    if (query.intent == SearchQuery::Intent::when) {
        for (const std::string& person : query.people)
            chips.push_back({"person: " + person, true});
    }
    if (query.range)
        chips.push_back({query.range->text(), true});
    else if (query.refinesKeywords())
        chips.push_back({"all time", true});
    return chips;
}

std::optional<std::string> matchNote(const SearchResults& results)
{
    const SearchQuery& query = results.query;
    if (query.intent != SearchQuery::Intent::when || query.people.size() != 1)
        return std::nullopt;
    const auto found = results.matchedPeople.find(query.people.front());
    if (found == results.matchedPeople.end() || found->second.size() <= 1)
        return std::nullopt;
    return std::to_string(found->second.size()) + " people match \"" + query.people.front() + "\"";
}

std::string sendingText(int sources)
{
    if (sources == 1)
        return "Sending 1 source to the configured model…";
    return "Sending " + std::to_string(sources) + " sources to the configured model…";
}

std::string answerFooter(const SearchAnswer& answer)
{
    const std::size_t count = answer.sources.size();
    const std::string sources = count == 1 ? std::string("1 source") : std::to_string(count) + " sources";
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1f s", static_cast<double>(answer.durationMs) / 1000.0);
    return answer.model + " · " + sources + " · " + duration;
}

std::string failureText(const std::string& message)
{
    return "Answer failed: " + message;
}

std::string personSummary(const PersonGroup& group, const DayRange& shownDay, const DayRange& today)
{
    const std::size_t count = group.contacts.size();
    std::string summary = count == 1 ? std::string("1 time") : std::to_string(count) + " times";
    const auto day = DayRange::fromKey(group.last().dayKey, shownDay.startMinutes(), shownDay.calendar());
    if (!day)
        return summary;
    const std::int64_t daysAgo = dayNumber(today.day()) - dayNumber(day->day());
    const std::string title = day->shortTitle();
    const std::string name = daysAgo < 7 ? title.substr(0, 3) : title.substr(std::min<std::size_t>(4, title.size()));
    return summary + " · last " + name;
}

std::string contactSpan(const Contact& contact)
{
    return clockSpan(contact.start, contact.end, contact.timeZone(TimeZone::current()));
}

std::optional<std::string> contactDetail(const Contact& contact)
{
    if (contact.meetingTitle)
        return "\"" + *contact.meetingTitle + "\"";
    if (contact.spanIds.size() >= 2)
        return std::to_string(contact.spanIds.size()) + " spans merged";
    return std::nullopt;
}

} // namespace quillmere::SearchTexts
