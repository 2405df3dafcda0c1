#include "core/day/DayQuery.h"

#include "core/base/AppClock.h"
#include "core/capture/Screenshot.h"
#include "core/day/ActivityAggregator.h"
#include "core/day/ActivityDayKeys.h"
#include "core/day/FirstSentence.h"
#include "core/notes/ClipStore.h"
#include "core/notes/NoteStore.h"
#include "core/notes/Utf16.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/Sql.h"
#include "core/tracking/EndReason.h"
#include "core/tracking/MeetingStore.h"

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace quillmere {

namespace {

constexpr int recentDaysWindows = 13;
constexpr int recentDaysWindowLength = 28;
constexpr std::size_t recentDaysAppCount = 8;
constexpr std::size_t captionLength = 120;
// The largest offset from UTC a span can have: less than a day (the time zones in use reach 14 hours).
constexpr int largestOffsetSeconds = 86400 - 1;

// The newest summary's text of a day, as the summary store orders its versions.
std::optional<std::string> latestSummaryText(SQLite::Database& connection, const std::string& day)
{
    SQLite::Statement query(connection,
                            "SELECT response FROM summaries WHERE day = ? ORDER BY created_at DESC, id DESC LIMIT 1");
    query.bind(1, day);
    if (!query.executeStep())
        return std::nullopt;
    return query.getColumn(0).getString();
}

// The spans of an interval: each one that starts before the end and ends (an open one: now) after the
// start, by start then id. The last condition only bounds the search of the started_at index, so an
// interval is read without walking every earlier span: none can start before it by more than the
// longest closed span, nor before the earliest open one (the rows without a length, found by
// focus_spans_length). ?1 is the interval's end, ?2 now, ?3 the interval's start.
const char* const earliestStartOfSpans =
    "min(?3 - max(0, coalesce((SELECT max(ended_at - started_at) FROM focus_spans), 0)),\n"
    "    coalesce((SELECT min(started_at) FROM focus_spans WHERE ended_at - started_at IS NULL), ?3))";
const std::string spansOfInterval = std::string("FROM focus_spans\n"
                                                "WHERE started_at < ?1 AND coalesce(ended_at, ?2) > ?3\n"
                                                "  AND started_at >= ")
    + earliestStartOfSpans + "\nORDER BY started_at, id";

SQLite::Statement spanQuery(SQLite::Database& connection, const std::string& columns, const InstantRange& range,
                            Instant now)
{
    SQLite::Statement query(connection, "SELECT " + columns + " " + spansOfInterval);
    sql::bind(query, 1, range.end);
    sql::bind(query, 2, now);
    sql::bind(query, 3, range.start);
    return query;
}

// The span as seen from the interval: an open one ends now, and both ends are cut to the interval.
DaySpan cutToInterval(std::int64_t id, Instant startedAt, std::optional<Instant> endedAt, ForegroundState state,
                      const InstantRange& range, Instant now)
{
    const Instant spanEnd = endedAt.value_or(std::max(startedAt, now));
    return DaySpan{.id = id,
                   .start = std::max(range.start, startedAt),
                   .end = std::min(range.end, spanEnd),
                   .state = std::move(state),
                   .isOpen = !endedAt};
}

// The columns readSpans reads, by position: a busy day has a few thousand spans, and finding each
// column by name would cost more than the rest of the row.
const char* const daySpanColumns = "id, started_at, ended_at, bundle_id, app_name, window_title, url, end_reason";

void readSpans(SQLite::Database& connection, const InstantRange& range, Instant now, DayData& data)
{
    SQLite::Statement query = spanQuery(connection, daySpanColumns, range, now);
    bool first = true;
    std::optional<Instant> previousEnd;
    std::optional<EndReason> previousReason;
    while (query.executeStep()) {
        const auto ended = sql::optionalInteger(query, 2);
        const std::optional<Instant> endedAt = ended ? std::optional(instantFromEpochMillis(*ended)) : std::nullopt;
        const auto reason = sql::optionalText(query, 7);
        DaySpan day = cutToInterval(sql::integer(query, 0), instantFromEpochMillis(sql::integer(query, 1)), endedAt,
                                    ForegroundState{.bundleId = sql::text(query, 3),
                                                    .appName = sql::text(query, 4),
                                                    .title = sql::optionalText(query, 5),
                                                    .url = sql::optionalText(query, 6)},
                                    range, now);
        // Each row is compared with the row just before it: a gap follows only a closed span.
        if (!first && previousEnd) {
            const Instant gapStart = std::max(range.start, *previousEnd);
            if (day.start - gapStart > data.idleThreshold)
                data.gaps.push_back(DayGap{gapStart, day.start, DayGap::kindAfter(previousReason)});
        }
        data.spans.push_back(std::move(day));
        first = false;
        previousEnd = endedAt;
        previousReason = reason ? endReasonFromText(*reason) : std::nullopt;
    }
}

// A span as the recent days count it: its row's times in milliseconds and its application.
struct ApplicationSpan {
    std::int64_t id = 0;
    std::int64_t startedAt = 0;
    std::optional<std::int64_t> endedAt;
    std::string bundleId;
    std::string appName;

    // From the first columns of a row, in the order of applicationSpanColumns; read by position, since
    // the recent days read thousands of rows.
    static ApplicationSpan fromRow(const SQLite::Statement& row)
    {
        return ApplicationSpan{.id = sql::integer(row, 0),
                               .startedAt = sql::integer(row, 1),
                               .endedAt = sql::optionalInteger(row, 2),
                               .bundleId = sql::text(row, 3),
                               .appName = sql::text(row, 4)};
    }

    DaySpan cutTo(const InstantRange& range, Instant now) const
    {
        return cutToInterval(id, instantFromEpochMillis(startedAt),
                             endedAt ? std::optional(instantFromEpochMillis(*endedAt)) : std::nullopt,
                             ForegroundState{bundleId, appName, std::nullopt, std::nullopt}, range, now);
    }
};

const char* const applicationSpanColumns = "id, started_at, ended_at, bundle_id, app_name";
constexpr int localTimeColumn = 5;  // after applicationSpanColumns in the key query
constexpr int latestTimeColumn = 6;

// The spans the look-back for day keys has read on its way: every span that started from `from` up to
// `until` (milliseconds, the end not included), newest first.
struct SpansRead {
    std::int64_t from = 0;
    std::int64_t until = 0;
    std::vector<ApplicationSpan> newestFirst;
};

// The day, counted from 1970-01-01, of a time in seconds since then; nothing for what is no number or
// lies far outside any calendar. Every time of one such day gets the same text from SQLite's date().
std::optional<std::int64_t> dayNumber(const SQLite::Column& seconds)
{
    constexpr std::int64_t day = 86400;
    if (seconds.getType() == SQLITE_INTEGER) {
        const std::int64_t value = seconds.getInt64();
        return value / day - (value % day < 0 ? 1 : 0);
    }
    if (seconds.getType() == SQLITE_FLOAT && std::abs(seconds.getDouble()) < 1e15)
        return static_cast<std::int64_t>(std::floor(seconds.getDouble() / day));
    return std::nullopt;
}

// The day keys of the spans that started in the window, as daysWithActivity reads them, newest first,
// of which only the newest `wanted` are sure to be there. The rows come newest first, each with the
// latest time that it or any row after it can fall on; once `wanted` keys are found and that time
// falls on the wanted-th day or before, no further row can add a day among them, so the rest of the
// window is not read. Each key is SQLite's date() of its day, asked once. The rows read join `read`
// when the window continues it, else replace it.
std::vector<std::string> newestKeys(SQLite::Database& connection, const InstantRange& window, int dayStartMinutes,
                                    std::size_t wanted, SpansRead& read)
{
    const std::int64_t windowEnd = epochMillis(window.end);
    if (read.from != windowEnd)
        read = SpansRead{.from = windowEnd, .until = windowEnd, .newestFirst = {}};
    SQLite::Statement query(connection,
                            std::string("SELECT ") + applicationSpanColumns
                                + ", started_at / 1000 + tz_offset - ?1, started_at / 1000 + ?2 - ?1\n"
                                  "FROM focus_spans WHERE started_at >= ?3 AND started_at < ?4\n"
                                  "ORDER BY started_at DESC, id DESC");
    query.bind(1, static_cast<std::int64_t>(dayStartMinutes) * 60);
    query.bind(2, largestOffsetSeconds);
    sql::bind(query, 3, window.start);
    query.bind(4, windowEnd);
    SQLite::Statement date(connection, "SELECT date(? * 86400, 'unixepoch')");
    std::map<std::int64_t, std::optional<std::string>, std::greater<>> days; // a day without a date has no key
    std::set<std::int64_t, std::greater<>> keyed;
    read.from = epochMillis(window.start);
    while (query.executeStep()) {
        if (keyed.size() >= wanted) {
            const auto latest = dayNumber(query.getColumn(latestTimeColumn));
            if (latest && *latest <= *std::next(keyed.begin(), static_cast<std::ptrdiff_t>(wanted - 1))) {
                // Spans that started at this very millisecond may be left unread.
                read.from = sql::integer(query, 1) + 1;
                break;
            }
        }
        read.newestFirst.push_back(ApplicationSpan::fromRow(query));
        const auto day = dayNumber(query.getColumn(localTimeColumn));
        if (!day || days.contains(*day))
            continue;
        date.bind(1, *day);
        date.executeStep();
        const SQLite::Column key = date.getColumn(0);
        days.emplace(*day, key.isNull() ? std::nullopt : std::optional(key.getString()));
        if (!key.isNull())
            keyed.insert(*day);
        date.reset();
    }
    std::vector<std::string> keys;
    for (auto& [day, key] : days)
        if (key)
            keys.push_back(std::move(*key));
    // In descending text order, as the day keys are sorted everywhere.
    std::sort(keys.begin(), keys.end(), std::greater<>());
    return keys;
}

// The earliest start the span query admits for the interval, in milliseconds; nothing when the stored
// times are not all whole numbers, where only the query itself can tell.
std::optional<std::int64_t> earliestStart(SQLite::Database& connection, const InstantRange& range)
{
    SQLite::Statement query(connection, std::string("SELECT ") + earliestStartOfSpans);
    sql::bind(query, 3, range.start);
    query.executeStep();
    const SQLite::Column earliest = query.getColumn(0);
    if (earliest.getType() != SQLITE_INTEGER)
        return std::nullopt;
    return earliest.getInt64();
}

// The spans of the interval with only their applications, as readSpans finds them: from the spans
// already read when they hold every span the span query could find, else from the database.
std::vector<DaySpan> applicationSpans(SQLite::Database& connection, const InstantRange& range, Instant now,
                                      const SpansRead& read)
{
    const std::int64_t start = epochMillis(range.start);
    const std::int64_t end = epochMillis(range.end);
    const std::optional<std::int64_t> earliest = earliestStart(connection, range);
    std::vector<DaySpan> spans;
    if (!earliest || *earliest < read.from || end > read.until) {
        SQLite::Statement query = spanQuery(connection, applicationSpanColumns, range, now);
        while (query.executeStep())
            spans.push_back(ApplicationSpan::fromRow(query).cutTo(range, now));
        return spans;
    }
    // Oldest first, from the first that starts no earlier than the query would look.
    const auto oldestEnd = read.newestFirst.rend();
    const auto first = std::partition_point(read.newestFirst.rbegin(), oldestEnd,
                                            [&](const ApplicationSpan& span) { return span.startedAt < *earliest; });
    const std::int64_t nowMillis = epochMillis(now);
    for (auto span = first; span != oldestEnd && span->startedAt < end; ++span)
        if (span->endedAt.value_or(nowMillis) > start)
            spans.push_back(span->cutTo(range, now));
    return spans;
}

std::vector<DayScreenshot> readScreenshots(SQLite::Database& connection, const InstantRange& range)
{
    SQLite::Statement query(connection, "SELECT s.*, (SELECT a.response FROM analyses a WHERE a.screenshot_id = s.id\n"
                                        "             ORDER BY a.created_at DESC, a.id DESC LIMIT 1) AS analysis\n"
                                        "FROM screenshots s\n"
                                        "WHERE s.taken_at >= ? AND s.taken_at < ?\n"
                                        "ORDER BY s.taken_at, s.id");
    sql::bind(query, 1, range.start);
    sql::bind(query, 2, range.end);
    std::vector<DayScreenshot> screenshots;
    while (query.executeStep()) {
        Screenshot shot = Screenshot::fromRow(query);
        screenshots.push_back(DayScreenshot{.id = shot.id,
                                            .takenAt = shot.takenAt,
                                            .path = std::move(shot.path),
                                            .window = std::move(shot.window),
                                            .status = shot.status,
                                            .lastError = std::move(shot.lastError),
                                            .analysis = sql::optionalText(query, "analysis"),
                                            .kind = shot.kind,
                                            .note = std::move(shot.note)});
    }
    return screenshots;
}

std::vector<DayMeeting> readMeetings(SQLite::Database& connection, const InstantRange& range, Instant now)
{
    std::vector<DayMeeting> meetings;
    for (Meeting& meeting : MeetingStore::fetchOverlapping(connection, range, now))
        meetings.push_back(DayMeeting{.id = meeting.id,
                                      .start = meeting.startedAt,
                                      .end = meeting.endedAt.value_or(std::max(meeting.startedAt, now)),
                                      .isOpen = !meeting.endedAt,
                                      .title = std::move(meeting.title),
                                      .notes = std::move(meeting.notes)});
    return meetings;
}

std::vector<DayNote> readNotes(SQLite::Database& connection, const InstantRange& range)
{
    std::vector<DayNote> notes;
    for (WrittenNote& note : NoteStore::fetchNotes(connection, range))
        notes.emplace_back(note.id, note.createdAt, note.updatedAt, Utf16::toUtf8(note.title),
                           Utf16::toUtf8(note.body));
    return notes;
}

} // namespace

DayQuery::DayQuery(std::shared_ptr<AppDatabase> db, const AppClock& clock)
    : m_db(std::move(db))
    , m_clock(&clock)
{
}

DayData DayQuery::load(const InstantRange& range, Seconds idleThreshold) const
{
    const Instant now = m_clock->now();
    return m_db->read([&](SQLite::Database& connection) {
        DayData data{.range = range, .idleThreshold = idleThreshold};
        readSpans(connection, range, now, data);
        data.screenshots = readScreenshots(connection, range);
        data.meetings = readMeetings(connection, range, now);
        data.notes = readNotes(connection, range);
        data.clips = ClipStore::fetchClips(connection, range);
        return data;
    });
}

std::set<std::string> DayQuery::daysWithActivity(const InstantRange& range, int dayStartMinutes) const
{
    return m_db->read(
        [&](SQLite::Database& connection) { return activityDayKeys(connection, range, dayStartMinutes); });
}

std::vector<RecentDay> DayQuery::recentDays(const DayRange& endingAt, std::size_t limit) const
{
    const Instant now = m_clock->now();
    return m_db->read([&](SQLite::Database& connection) {
        std::vector<std::string> keys;
        SpansRead read;
        DayRange cursor = endingAt;
        for (int window = 0; window < recentDaysWindows && keys.size() < limit; ++window) {
            const DayRange first = cursor.adding(-(recentDaysWindowLength - 1));
            const std::vector<std::string> found = newestKeys(connection, InstantRange{first.start(), cursor.end()},
                                                              endingAt.startMinutes(), limit - keys.size(), read);
            keys.insert(keys.end(), found.begin(), found.end());
            cursor = first.previous();
        }
        if (keys.size() > limit)
            keys.resize(limit);

        std::vector<RecentDay> days;
        for (const std::string& key : keys) {
            const auto day = DayRange::fromKey(key, endingAt.startMinutes(), endingAt.calendar());
            if (!day)
                continue;
            const auto [start, end] = day->range();
            const InstantRange range{start, end};
            // Only the spans count here, and only their totals: the rest of the day is not read or merged.
            const std::vector<DaySpan> spans = applicationSpans(connection, range, now, read);
            const std::vector<TimeTotal> totals = ActivityAggregator::appTotalsOf(spans);
            RecentDay recent{.day = *day};
            for (const DaySpan& span : spans)
                recent.activeSeconds += span.duration();
            const std::size_t shown = std::min(totals.size(), recentDaysAppCount);
            recent.apps.assign(totals.begin(), totals.begin() + static_cast<std::ptrdiff_t>(shown));
            for (std::size_t i = shown; i < totals.size(); ++i)
                recent.otherSeconds += totals[i].seconds;
            if (const auto summary = latestSummaryText(connection, key))
                recent.sentence = firstSentence(*summary, captionLength);
            days.push_back(std::move(recent));
        }
        return days;
    });
}

} // namespace quillmere
