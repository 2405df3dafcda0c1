#include "app/details/DetailTexts.h"

#include "app/details/DetailDates.h"
#include "app/overview/ClockTime.h"

#include <unicode/calendar.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillmere::DetailTexts {

namespace {

constexpr std::string_view ellipsis = "\u2026";

std::string plural(int count, std::string_view noun)
{
    return std::string(noun) + (count == 1 ? "" : "s");
}

bool isHorizontalBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// The start of the calendar hour that holds the instant, in the zone.
Instant hourStart(Instant instant, const TimeZone& zone)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zone.icu().clone(), status));
    if (U_FAILURE(status))
        return instant;
    calendar->setTime(epochSeconds(instant) * 1000.0, status);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    const UDate start = calendar->getTime(status);
    return U_SUCCESS(status) ? instantFromEpochSeconds(start / 1000.0) : instant;
}

} // namespace

std::string countLabel(std::int64_t count, std::string_view singular, std::string_view plural)
{
    return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

std::string tokenLimitNotice(bool thinking, std::string_view what)
{
    return std::string("The reply hit the token limit (") + (thinking ? "64000" : "3000") + ") \u2014 this " +
           std::string(what) + " is incomplete. Regenerate it.";
}

std::string clockRange(Instant start, Instant end, bool running, const TimeZone& zone)
{
    return formatClockTime(start, zone) + " \u2013 " + (running ? std::string("now") : formatClockTime(end, zone));
}

std::string clipOriginLine(const Clip& clip, const TimeZone& zone)
{
    std::string line = clip.domain() + " \u00b7 " + formatClockTime(clip.firstClippedAt, zone);
    if (clip.wasUpdated())
        line += ", updated " + formatClockTime(clip.clippedAt, zone);
    return line;
}

std::string clipDateLine(const Clip& clip, const TimeZone& zone)
{
    std::string line = DetailDates::date(clip.firstClippedAt, zone) + ", " + formatClockTime(clip.firstClippedAt, zone);
    if (clip.wasUpdated())
        line += ", updated " + formatClockTime(clip.clippedAt, zone);
    return line;
}

std::string clipHeading(const Clip& clip)
{
    return clip.title.empty() ? clip.url : clip.title;
}

std::string clipWindowTitle(const Clip& clip)
{
    return clip.title.empty() ? clip.domain() : clip.title;
}

RunLine runLine(const SummaryService::State& state, std::string_view dayKey,
                std::optional<std::int64_t> shownSummaryId)
{
    using Kind = SummaryService::State::Kind;
    if (state.kind == Kind::idle)
        return {};
    if (state.day != dayKey) {
        if (state.isRunning())
            return {RunLine::Kind::otherDay, "Generating the summary for " + state.day + std::string(ellipsis)};
        return {};
    }
    const std::string done = std::to_string(state.done);
    const std::string total = std::to_string(state.total);
    switch (state.kind) {
    case Kind::analysing:
        if (state.total == 0)
            return {RunLine::Kind::progress, "Analysing screenshots" + std::string(ellipsis)};
        return {RunLine::Kind::progress, "Analysing " + total + " " + plural(state.total, "screenshot") +
                                             std::string(ellipsis) + " (" + done + "/" + total + ")"};
    case Kind::digesting:
        return {RunLine::Kind::progress, "Writing meeting digests " + done + " of " + total + std::string(ellipsis)};
    case Kind::digestingPages:
        return {RunLine::Kind::progress, "Writing page digests " + done + " of " + total + std::string(ellipsis)};
    case Kind::writing:
        return {RunLine::Kind::progress, "Writing summary" + std::string(ellipsis)};
    case Kind::done:
        if (state.leftOut > 0 && shownSummaryId == state.summaryId)
            return {RunLine::Kind::leftOut, std::to_string(state.leftOut) + " " + plural(state.leftOut, "screenshot") +
                                                " without analysis " + (state.leftOut == 1 ? "is" : "are") +
                                                " not included."};
        return {};
    case Kind::failed:
        return {RunLine::Kind::failure, state.message};
    case Kind::idle:
        break;
    }
    return {};
}

SummaryButton summaryButton(const SummaryService::State& state, std::string_view dayKey, bool hasVersions,
                            bool dayIsEmpty)
{
    SummaryButton button;
    button.title = hasVersions ? "Regenerate" : "Generate summary";
    button.enabled = !state.isRunning() && !dayIsEmpty;
    if (state.isRunning() && state.day != dayKey)
        button.help = "A summary for another day is being generated";
    return button;
}

Coverage coverage(const DaySummary& summary, bool isToday, std::optional<Instant> lastActivity, const TimeZone& zone)
{
    const std::string time = formatClockTime(summary.coversUntil, zone);
    if (isToday && lastActivity && *lastActivity - summary.coversUntil > Seconds(60))
        return {"Covers until " + time + " \u2014 newer activity not included", true};
    return {"Covers until " + time, false};
}

std::string versionItem(std::size_t number, Instant createdAt, const TimeZone& zone)
{
    return "Version " + std::to_string(number) + " \u00b7 " + DetailDates::dateAndTime(createdAt, zone);
}

std::vector<TodoGroup> filterTodos(const std::vector<TodoGroup>& groups, OverviewModel::TodoFilter filter)
{
    std::vector<TodoGroup> rows;
    for (const TodoGroup& group : groups) {
        TodoGroup row = group;
        if (filter != OverviewModel::TodoFilter::all) {
            const bool keepDone = filter == OverviewModel::TodoFilter::done;
            std::erase_if(row.todos, [keepDone](const Todo& todo) { return todo.done != keepDone; });
        }
        if (!row.todos.empty())
            rows.push_back(std::move(row));
    }
    return rows;
}

std::u16string todoGroupTitle(const TodoGroup& group)
{
    const auto first = std::find_if_not(group.title.begin(), group.title.end(), isHorizontalBlank);
    const auto last = std::find_if_not(group.title.rbegin(), group.title.rend(), isHorizontalBlank).base();
    if (first >= last)
        return group.source.kind == TodoSource::Kind::meeting ? u"Untitled meeting" : u"Untitled note";
    return std::u16string(first, last);
}

std::string noTodos(OverviewModel::TodoFilter filter)
{
    switch (filter) {
    case OverviewModel::TodoFilter::open:
        return "No open todos";
    case OverviewModel::TodoFilter::done:
        return "No done todos";
    case OverviewModel::TodoFilter::all:
        break;
    }
    return "No todos";
}

long appShare(Seconds appSeconds, Seconds activeSeconds)
{
    if (!(activeSeconds.count() > 0))
        return 0;
    return std::lround(appSeconds.count() / activeSeconds.count() * 100.0);
}

Seconds awayTime(const std::vector<DayGap>& gaps)
{
    Seconds away{0};
    for (const DayGap& gap : gaps)
        away += gap.end - gap.start;
    return away;
}

TopApps topApps(const std::vector<TimeTotal>& totals)
{
    constexpr std::size_t shown = 8;
    TopApps top;
    for (std::size_t i = 0; i < totals.size(); ++i) {
        if (i < shown)
            top.apps.push_back(totals[i]);
        else
            top.otherSeconds += totals[i].seconds;
    }
    return top;
}

InstantRange miniTimelineRange(const DayData& data, const TimeZone& zone)
{
    std::optional<Instant> earliest;
    std::optional<Instant> latest;
    const auto take = [&](Instant instant) {
        earliest = earliest ? std::min(*earliest, instant) : instant;
        latest = latest ? std::max(*latest, instant) : instant;
    };
    for (const DaySpan& span : data.spans) {
        take(span.start);
        take(span.end);
    }
    for (const DayScreenshot& shot : data.screenshots)
        take(shot.takenAt);
    if (!earliest)
        return data.range;
    const Instant lower = hourStart(*earliest, zone);
    // The end of the hour that holds the latest instant: an instant on the hour ends that hour.
    Instant upper = hourStart(*latest, zone) + Seconds(3600);
    if (upper < lower + Seconds(3600))
        upper = lower + Seconds(3600);
    return {lower, upper};
}

std::vector<Instant> miniTimelineMarks(const InstantRange& range, const TimeZone& zone)
{
    std::vector<Instant> marks;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zone.icu().clone(), status));
    if (U_FAILURE(status))
        return marks;
    // Hour by hour on the clock: a day that changes its clock has one hour more or less.
    Instant hour = hourStart(range.start, zone);
    if (hour < range.start)
        hour += Seconds(3600);
    for (; hour <= range.end; hour += Seconds(3600)) {
        calendar->setTime(epochSeconds(hour) * 1000.0, status);
        const int clockHour = calendar->get(UCAL_HOUR_OF_DAY, status);
        const int minute = calendar->get(UCAL_MINUTE, status);
        if (U_FAILURE(status))
            return marks;
        if (clockHour % 2 == 0 && minute == 0)
            marks.push_back(hour);
    }
    return marks;
}

std::optional<DayMeeting> meetingAt(Instant instant, const std::vector<DayMeeting>& meetings)
{
    for (const DayMeeting& meeting : meetings) {
        if (meeting.start <= instant && instant <= meeting.end)
            return meeting;
    }
    return std::nullopt;
}

std::vector<DayScreenshot> contactScreens(const Contact& contact, const std::vector<DayScreenshot>& screenshots,
                                          const PrivateRules& rules)
{
    std::vector<DayScreenshot> screens;
    for (const DayScreenshot& shot : screenshots) {
        if (shot.takenAt < contact.start || contact.end < shot.takenAt || !shot.analysis)
            continue;
        if (shot.isMarked() || !rules.matches(shot.window))
            screens.push_back(shot);
    }
    return screens;
}

} // namespace quillmere::DetailTexts
