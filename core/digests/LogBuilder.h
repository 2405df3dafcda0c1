#pragma once

#include "core/base/DayRange.h"
#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/day/ActivityAggregator.h"
#include "core/day/DayData.h"
#include "core/day/DayScreenshot.h"
#include "core/day/MergedSpan.h"
#include "core/llm/PromptTemplate.h"
#include "core/notes/Clip.h"
#include "core/settings/PrivateRules.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The day as plain text for the model: the day log, and the values of the daily summary prompt.
// Pure functions of their arguments; they read no database and no settings and cannot fail.
namespace quillmere::LogBuilder {

// The newest digest text of each meeting (by meeting id) or of each clip (by clip id).
using Digests = std::map<std::int64_t, std::string>;

// Merged spans whose active time is below the threshold are left out of the log; the summary's
// retry after a prompt too long for the model uses the larger one.
inline constexpr Seconds minSpanSeconds{30.0};
inline constexpr Seconds reducedMinSpanSeconds{120.0};

// One entry per meeting, logged span, absence, described screenshot, note and clipped page, in time
// order, one line or short block each; the empty text for a day without entries. A closed meeting's
// digest stands in for the spans, periodic screenshots, marked moments and notes it covers.
std::string build(const DayData& data, const PrivateRules& rules, Seconds minSpan, const TimeZone& calendar,
                  const Digests& digests, const Digests& pageDigests, bool noteBodies);

// "HH:mm" of the instant in the calendar's zone.
std::string clockTime(Instant at, const TimeZone& calendar);
// The runs of non-white-space characters joined by single blanks.
std::string collapsed(std::string_view text);
// Each line that holds a visible character, kept as it is behind four blanks; lines joined by "\n".
std::string indented(std::string_view text);
// The trimmed, non-empty digests of the closed meetings of the day.
Digests usableDigests(const DayData& data, const Digests& digests);
// "HH:mm  [screen] description" or "HH:mm  [marked] description — Note: note"; none without text.
std::optional<std::string> screenshotLine(const DayScreenshot& screenshot, const TimeZone& calendar);
// The collapsed title, two blanks and the address; the address alone without a title.
std::string pageLabel(const Clip& clip);
// "HH:mm-HH:mm  App  "Title"  URL", the title and the address only when present and not empty.
std::string spanLine(const MergedSpan& span, const TimeZone& calendar);
// The merged spans the log shows: cut around the digested meetings' ranges, never merged across one
// of them or across a private stretch long enough to count, private and short ones left out.
std::vector<MergedSpan> loggedSpans(const DayData& data, const std::vector<InstantRange>& excluding,
                                    const PrivateRules& rules, Seconds minSpan);

// Labels of the summary prompt's sections, written as instructions to the model.
inline constexpr std::string_view markedLabel =
    "Marked moments (I marked these as important; mention each one with its time in the summary)";
inline constexpr std::string_view meetingsLabel =
    "Meetings with their digest or my notes (describe each meeting and use its digest or my notes for its "
    "decisions and action items)";
inline constexpr std::string_view pagesLabel =
    "Pages I clipped while working, with their digest (give them their own Pages read section with what each was "
    "about)";
inline constexpr std::string_view notesLabel =
    "My notes (written or spoken by me during the day; give them their own Notes section)";

// Placeholders of earlier built-in prompts that no longer get a value, with what replaces them.
inline constexpr std::pair<std::string_view, std::string_view> retiredPlaceholders[] = {
    {"{{private}}", ""},
    {"{{voice}}", "none"},
};

// "date", "log", "app_totals", "marked", "meetings", "pages" and "notes", in that order, in the day's
// calendar; the log without note bodies.
std::vector<PromptTemplate::Value> promptValues(const DayRange& day, const DayData& data, const PrivateRules& rules,
                                                Seconds minSpan, const Digests& digests, const Digests& pageDigests);
std::string markedLines(const DayData& data, const TimeZone& calendar);
std::string meetingLines(const DayData& data, const TimeZone& calendar, const Digests& digests);
std::string noteLines(const DayData& data, const TimeZone& calendar, const Digests& digests);
std::string pageLines(const DayData& data, const PrivateRules& rules, const TimeZone& calendar,
                      const Digests& pageDigests);
// "Name  1h 5m" per application, most time first; the empty text without any.
std::string appTotals(const ActivityAggregator& aggregator);
// The same over the spans that match no private rule, however short.
std::string appTotals(const DayData& data, const PrivateRules& rules);
std::string removingRetiredPlaceholders(std::string_view prompt);

} // namespace quillmere::LogBuilder
