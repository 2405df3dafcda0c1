#include "core/day/DayQuery.h"

#include "core/base/AppClock.h"
#include "core/capture/Screenshot.h"
#include "core/day/ActivityAggregator.h"
#include "core/day/FirstSentence.h"
#include "core/notes/ClipStore.h"
#include "core/notes/NoteStore.h"
#include "core/notes/Utf16.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/Sql.h"
#include "core/tracking/FocusSpan.h"
#include "core/tracking/MeetingStore.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace quillmere {

namespace {

constexpr int recentDaysWindows = 13;
constexpr int recentDaysWindowLength = 28;
constexpr std::size_t recentDaysAppCount = 8;
constexpr std::size_t captionLength = 120;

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

void readSpans(SQLite::Database& connection, const InstantRange& range, Instant now, DayData& data)
{
    // A span counts when it starts before the end and ends (an open one: now) after the start. The
    // last condition only bounds the search of the started_at index, so a day is read without
    // walking every earlier span: none can start before the interval by more than the longest closed
    // span, nor before the earliest open one (the rows without a length, found by focus_spans_length).
    SQLite::Statement query(
        connection,
        "SELECT * FROM focus_spans\n"
        "WHERE started_at < ?1 AND coalesce(ended_at, ?2) > ?3\n"
        "  AND started_at >= min(?3 - max(0, coalesce((SELECT max(ended_at - started_at) FROM focus_spans), 0)),\n"
        "                        coalesce((SELECT min(started_at) FROM focus_spans\n"
        "                                  WHERE ended_at - started_at IS NULL), ?3))\n"
        "ORDER BY started_at, id");
    sql::bind(query, 1, range.end);
    sql::bind(query, 2, now);
    sql::bind(query, 3, range.start);
    bool first = true;
    std::optional<Instant> previousEnd;
    std::optional<EndReason> previousReason;
    while (query.executeStep()) {
        FocusSpan span = FocusSpan::fromRow(query);
        const Instant spanEnd = span.endedAt.value_or(std::max(span.startedAt, now));
        DaySpan day{.id = span.id,
                    .start = std::max(range.start, span.startedAt),
                    .end = std::min(range.end, spanEnd),
                    .state = std::move(span.state),
                    .isOpen = !span.endedAt};
        // Each row is compared with the row just before it: a gap follows only a closed span.
        if (!first && previousEnd) {
            const Instant gapStart = std::max(range.start, *previousEnd);
            if (day.start - gapStart > data.idleThreshold)
                data.gaps.push_back(DayGap{gapStart, day.start, DayGap::kindAfter(previousReason)});
        }
        data.spans.push_back(std::move(day));
        first = false;
        previousEnd = span.endedAt;
        previousReason = span.endReason;
    }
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
    return m_db->read([&](SQLite::Database& connection) {
        SQLite::Statement query(
            connection, "SELECT DISTINCT date(started_at / 1000 + tz_offset - ?, 'unixepoch') FROM focus_spans\n"
                        "WHERE started_at >= ? AND started_at < ?");
        query.bind(1, static_cast<std::int64_t>(dayStartMinutes) * 60);
        sql::bind(query, 2, range.start);
        sql::bind(query, 3, range.end);
        std::set<std::string> keys;
        while (query.executeStep())
            if (!query.getColumn(0).isNull())
                keys.insert(query.getColumn(0).getString());
        return keys;
    });
}

std::vector<RecentDay> DayQuery::recentDays(const DayRange& endingAt, std::size_t limit) const
{
    std::vector<std::string> keys;
    DayRange cursor = endingAt;
    for (int window = 0; window < recentDaysWindows && keys.size() < limit; ++window) {
        const DayRange first = cursor.adding(-(recentDaysWindowLength - 1));
        const std::set<std::string> found =
            daysWithActivity(InstantRange{first.start(), cursor.end()}, endingAt.startMinutes());
        keys.insert(keys.end(), found.rbegin(), found.rend());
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
        const ActivityAggregator aggregator(load(InstantRange{start, end}, recentDaysIdleThreshold));
        const std::vector<TimeTotal>& totals = aggregator.appTotals();
        RecentDay recent{.day = *day, .activeSeconds = aggregator.activeSeconds()};
        const std::size_t shown = std::min(totals.size(), recentDaysAppCount);
        recent.apps.assign(totals.begin(), totals.begin() + static_cast<std::ptrdiff_t>(shown));
        for (std::size_t i = shown; i < totals.size(); ++i)
            recent.otherSeconds += totals[i].seconds;
        const auto summary = m_db->read([&](SQLite::Database& connection) { return latestSummaryText(connection, key); });
        if (summary)
            recent.sentence = firstSentence(*summary, captionLength);
        days.push_back(std::move(recent));
    }
    return days;
}

} // namespace quillmere
