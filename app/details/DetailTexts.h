#pragma once

#include "app/overview/OverviewModel.h"
#include "core/base/InstantRange.h"
#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/day/DayData.h"
#include "core/day/DayMeeting.h"
#include "core/day/DayScreenshot.h"
#include "core/day/TimeTotal.h"
#include "core/digests/SummaryService.h"
#include "core/notes/Clip.h"
#include "core/notes/TodoGroup.h"
#include "core/search/Contact.h"
#include "core/settings/PrivateRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// The texts and figures of the overview's details, worked out apart from the widgets that show them.
namespace DetailTexts {

// "1 hit", "0 hits", "3 hits".
std::string countLabel(std::int64_t count, std::string_view singular, std::string_view plural);

// The orange notice over a reply that stopped at its token limit: 64000 with thinking, else 3000.
// `what` names the text ("summary", "digest").
std::string tokenLimitNotice(bool thinking, std::string_view what);

// "09:00 – 09:30", or "09:00 – now" while it runs.
std::string clockRange(Instant start, Instant end, bool running, const TimeZone& zone);

// The origin line of a clip: its domain, " · " and the first clip's time, then ", updated " and the
// latest time when the page was clipped again.
std::string clipOriginLine(const Clip& clip, const TimeZone& zone);
// The second line of the clip window: the first clip's date and time, and the update time.
std::string clipDateLine(const Clip& clip, const TimeZone& zone);
// What names a clip: its title, or its URL when the title is empty.
std::string clipHeading(const Clip& clip);
// The clip window's title: the clip's title, or its domain when the title is empty.
std::string clipWindowTitle(const Clip& clip);

// The line of the summary card about the run, by what it shows.
struct RunLine {
    enum class Kind { none, progress, leftOut, failure, otherDay };
    Kind kind = Kind::none;
    std::string text{};

    friend bool operator==(const RunLine&, const RunLine&) = default;
};
// `state` is the one run of the application; `dayKey` the shown day; `shownSummaryId` the version
// the card shows.
RunLine runLine(const SummaryService::State& state, std::string_view dayKey,
                std::optional<std::int64_t> shownSummaryId);

// The summary card's button.
struct SummaryButton {
    std::string title{};
    bool enabled = false;
    std::string help{};

    friend bool operator==(const SummaryButton&, const SummaryButton&) = default;
};
SummaryButton summaryButton(const SummaryService::State& state, std::string_view dayKey, bool hasVersions,
                            bool dayIsEmpty);

// The coverage line of a summary version; `late` when it misses more than a minute of today's activity.
struct Coverage {
    std::string text{};
    bool late = false;

    friend bool operator==(const Coverage&, const Coverage&) = default;
};
Coverage coverage(const DaySummary& summary, bool isToday, std::optional<Instant> lastActivity, const TimeZone& zone);

// The item of a summary version in the picker: "Version 2 · <date and time>".
std::string versionItem(std::size_t number, Instant createdAt, const TimeZone& zone);

// The todos of each group that pass the filter, groups without any left out, order kept.
std::vector<TodoGroup> filterTodos(const std::vector<TodoGroup>& groups, OverviewModel::TodoFilter filter);
// The title of a todo group: trimmed of blanks and tabs, else "Untitled note" or "Untitled meeting".
std::u16string todoGroupTitle(const TodoGroup& group);
// The empty page's title for a filter.
std::string noTodos(OverviewModel::TodoFilter filter);

// An app's share of the active time in whole percent, halves away from zero; 0 without active time.
long appShare(Seconds appSeconds, Seconds activeSeconds);
// The sum of every gap's length, whatever its kind.
Seconds awayTime(const std::vector<DayGap>& gaps);
// The first eight apps and the seconds of the rest.
struct TopApps {
    std::vector<TimeTotal> apps;
    Seconds otherSeconds{0};
};
TopApps topApps(const std::vector<TimeTotal>& totals);

// The time range of the small timeline: whole hours around the day's spans and screenshots, at
// least one hour; the day's range when it has neither.
InstantRange miniTimelineRange(const DayData& data, const TimeZone& zone);
// Where the mini timeline's hour marks fall in its range: the whole hours of the zone's clock whose
// hour is even (08, 10, 12), so the labels read the same whatever hour the range starts at.
std::vector<Instant> miniTimelineMarks(const InstantRange& range, const TimeZone& zone);

// The first meeting, in the day's order, that covers the instant (both ends included).
std::optional<DayMeeting> meetingAt(Instant instant, const std::vector<DayMeeting>& meetings);

// The screenshots of a contact: taken while it lasted (ends included), described, and marked or not
// private.
std::vector<DayScreenshot> contactScreens(const Contact& contact, const std::vector<DayScreenshot>& screenshots,
                                          const PrivateRules& rules);

// The version a version menu shows: the picked one, else the newest; `isLatest` when it is the
// newest (also when there is none).
template <typename Version>
struct ShownVersion {
    std::optional<Version> version;
    bool isLatest = true;
};
template <typename Version>
ShownVersion<Version> shownVersion(const std::vector<Version>& versions, std::optional<std::int64_t> picked)
{
    ShownVersion<Version> shown;
    if (versions.empty())
        return shown;
    shown.version = versions.back();
    if (picked) {
        for (const Version& version : versions) {
            if (version.id == *picked) {
                shown.version = version;
                break;
            }
        }
    }
    shown.isLatest = shown.version->id == versions.back().id;
    return shown;
}

} // namespace DetailTexts

} // namespace quillmere
