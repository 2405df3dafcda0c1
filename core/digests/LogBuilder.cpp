#include "core/digests/LogBuilder.h"

#include "core/base/Text.h"
#include "core/digests/MeetingOwnership.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quillmere::LogBuilder {

namespace {

// The kinds of log entries in the order they take among entries of the same instant.
enum class Rank {
    meeting,
    span,
    gap,
    screenshot,
    note,
    page,
};

struct Entry {
    Instant at;
    Rank rank;
    std::string text;
};

bool isLineBreak(UChar32 c)
{
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Splits at every line break, a carriage return followed by a line feed counting as one.
std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> result;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t lineStart = 0;
    std::int32_t at = 0;
    while (at < length) {
        const std::int32_t before = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (!isLineBreak(c))
            continue;
        result.push_back(text.substr(lineStart, before - lineStart));
        if (c == '\r' && at < length && text[at] == '\n')
            ++at;
        lineStart = at;
    }
    result.push_back(text.substr(lineStart));
    return result;
}

bool isBlank(std::string_view text)
{
    return collapsed(text).empty();
}

std::string join(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

bool isDigested(std::optional<std::int64_t> meeting, const Digests& usable)
{
    return meeting && usable.contains(*meeting);
}

std::string timeRange(Instant start, Instant end, const TimeZone& calendar)
{
    return clockTime(start, calendar) + "-" + clockTime(end, calendar);
}

std::vector<DaySpan> cutOut(const std::vector<DaySpan>& spans, std::vector<InstantRange> ranges)
{
    if (ranges.empty())
        return spans;
    std::stable_sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    std::vector<DaySpan> result;
    for (const DaySpan& span : spans) {
        std::vector<DaySpan> pieces{span};
        for (const InstantRange& range : ranges) {
            std::vector<DaySpan> next;
            for (const DaySpan& piece : pieces) {
                if (!(piece.start < range.end && range.start < piece.end)) {
                    next.push_back(piece);
                    continue;
                }
                if (piece.start < range.start) {
                    DaySpan before = piece;
                    before.end = range.start;
                    next.push_back(before);
                }
                if (range.end < piece.end) {
                    DaySpan after = piece;
                    after.start = range.end;
                    next.push_back(after);
                }
            }
            pieces = std::move(next);
        }
        result.insert(result.end(), pieces.begin(), pieces.end());
    }
    return result;
}

} // namespace

std::string clockTime(Instant at, const TimeZone& calendar)
{
    const double local = epochSeconds(at) + calendar.offsetSeconds(at);
    const double secondOfDay = local - 86400.0 * std::floor(local / 86400.0);
    const int minutes = static_cast<int>(secondOfDay / 60.0);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
    return text;
}

std::string collapsed(std::string_view text)
{
    std::string result;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t at = 0;
    bool pendingBlank = false;
    while (at < length) {
        const std::int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (u_isUWhiteSpace(c)) {
            pendingBlank = !result.empty();
            continue;
        }
        if (pendingBlank)
            result += ' ';
        pendingBlank = false;
        result.append(text.substr(start, at - start));
    }
    return result;
}

std::string indented(std::string_view text)
{
    std::vector<std::string> kept;
    for (std::string_view line : lines(text))
        if (!isBlank(line))
            kept.push_back("    " + std::string(line));
    return join(kept, "\n");
}

Digests usableDigests(const DayData& data, const Digests& digests)
{
    Digests usable;
    if (digests.empty())
        return usable;
    for (const DayMeeting& meeting : data.meetings) {
        if (meeting.isOpen)
            continue;
        const auto found = digests.find(meeting.id);
        if (found == digests.end())
            continue;
        std::string text = Text::trimmed(found->second);
        if (!text.empty())
            usable.emplace(meeting.id, std::move(text));
    }
    return usable;
}

std::optional<std::string> screenshotLine(const DayScreenshot& screenshot, const TimeZone& calendar)
{
    std::optional<std::string> description;
    if (screenshot.analysis) {
        std::string text = collapsed(*screenshot.analysis);
        if (!text.empty())
            description = std::move(text);
    }
    if (!screenshot.isMarked()) {
        if (!description)
            return std::nullopt;
        return clockTime(screenshot.takenAt, calendar) + "  [screen] " + *description;
    }
    std::vector<std::string> parts;
    if (description)
        parts.push_back(*description);
    if (screenshot.note) {
        const std::string note = collapsed(*screenshot.note);
        if (!note.empty())
            parts.push_back("Note: " + note);
    }
    if (parts.empty())
        return std::nullopt;
    return clockTime(screenshot.takenAt, calendar) + "  [marked] " + join(parts, " \u2014 ");
}

std::string pageLabel(const Clip& clip)
{
    const std::string title = collapsed(clip.title);
    return title.empty() ? clip.url : title + "  " + clip.url;
}

std::string spanLine(const MergedSpan& span, const TimeZone& calendar)
{
    std::string line = timeRange(span.start, span.end, calendar) + "  " + span.state.appName;
    if (span.state.title && !span.state.title->empty())
        line += "  \"" + *span.state.title + "\"";
    if (span.state.url && !span.state.url->empty())
        line += "  " + *span.state.url;
    return line;
}

std::vector<MergedSpan> loggedSpans(const DayData& data, const std::vector<InstantRange>& excluding,
                                    const PrivateRules& rules, Seconds minSpan)
{
    const std::vector<DaySpan> pieces = cutOut(data.spans, excluding);

    // A digested meeting lying wholly between two pieces keeps them in separate groups.
    std::vector<std::vector<DaySpan>> groups;
    std::optional<Instant> previousEnd;
    for (const DaySpan& piece : pieces) {
        const bool split = previousEnd && std::any_of(excluding.begin(), excluding.end(), [&](const InstantRange& r) {
            return *previousEnd <= r.start && r.end <= piece.start;
        });
        if (groups.empty() || split)
            groups.emplace_back();
        groups.back().push_back(piece);
        previousEnd = piece.end;
    }

    std::vector<MergedSpan> logged;
    for (const std::vector<DaySpan>& group : groups) {
        std::vector<std::vector<DaySpan>> subgroups(1);
        for (const MergedSpan& merged : ActivityAggregator::merge(group, data.idleThreshold)) {
            const bool longEnough = merged.activeSeconds >= minSpan;
            if (rules.matches(merged.state)) {
                // A private stretch that counts keeps the runs on either side apart.
                if (longEnough)
                    subgroups.emplace_back();
                continue;
            }
            if (longEnough)
                subgroups.back().push_back(DaySpan{merged.id(), merged.start, merged.end, merged.state, false});
        }
        for (const std::vector<DaySpan>& subgroup : subgroups) {
            const std::vector<MergedSpan> merged = ActivityAggregator::merge(subgroup, data.idleThreshold);
            logged.insert(logged.end(), merged.begin(), merged.end());
        }
    }
    return logged;
}

std::string build(const DayData& data, const PrivateRules& rules, Seconds minSpan, const TimeZone& calendar,
                  const Digests& digests, const Digests& pageDigests, bool noteBodies)
{
    const Digests usable = usableDigests(data, digests);
    std::vector<Entry> entries;

    std::vector<InstantRange> digestedRanges;
    for (const DayMeeting& meeting : data.meetings) {
        std::string text = timeRange(meeting.start, meeting.end, calendar) + "  [meeting] " + collapsed(meeting.title);
        if (const auto digest = usable.find(meeting.id); digest != usable.end()) {
            const std::string block = indented(digest->second);
            if (!block.empty())
                text += "\n" + block;
            digestedRanges.push_back(InstantRange{meeting.start, meeting.end});
        }
        entries.push_back({meeting.start, Rank::meeting, std::move(text)});
    }

    for (const MergedSpan& span : loggedSpans(data, digestedRanges, rules, minSpan))
        entries.push_back({span.start, Rank::span, spanLine(span, calendar)});

    for (const DayGap& gap : data.gaps) {
        if (gap.kind == DayGap::Kind::noData)
            continue;
        entries.push_back({gap.start, Rank::gap,
                           timeRange(gap.start, gap.end, calendar) + "  (" + std::string(DayGap::kindText(gap.kind))
                               + ")"});
    }

    for (const DayScreenshot& screenshot : data.screenshots) {
        if (!screenshot.isMarked()) {
            if (screenshot.window && rules.matches(*screenshot.window))
                continue;
            const bool duringDigested = std::any_of(digestedRanges.begin(), digestedRanges.end(), [&](const auto& r) {
                return r.start <= screenshot.takenAt && screenshot.takenAt <= r.end;
            });
            if (duringDigested)
                continue;
        } else if (isDigested(MeetingOwnership::owner(screenshot.takenAt, data.meetings), usable)) {
            continue;
        }
        if (auto line = screenshotLine(screenshot, calendar))
            entries.push_back({screenshot.takenAt, Rank::screenshot, std::move(*line)});
    }

    for (const DayNote& note : data.notes) {
        if (note.isEmpty() || isDigested(MeetingOwnership::owner(note.createdAt, data.meetings), usable))
            continue;
        std::string text = clockTime(note.createdAt, calendar) + "  [note] " + note.displayTitle();
        if (noteBodies) {
            const std::string block = indented(note.body);
            if (!block.empty())
                text += "\n" + block;
        }
        entries.push_back({note.createdAt, Rank::note, std::move(text)});
    }

    for (const Clip& clip : data.clips) {
        if (clip.isPrivate(rules))
            continue;
        std::string text = clockTime(clip.firstClippedAt, calendar) + "  [page] " + pageLabel(clip);
        const auto digest = pageDigests.find(clip.id);
        const std::string block = digest == pageDigests.end() ? std::string() : indented(digest->second);
        if (!block.empty())
            text += "\n" + block;
        entries.push_back({clip.firstClippedAt, Rank::page, std::move(text)});
    }

    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.at != b.at ? a.at < b.at : a.rank < b.rank;
    });
    std::string log;
    for (const Entry& entry : entries) {
        if (&entry != &entries.front())
            log += "\n";
        log += entry.text;
    }
    return log;
}

} // namespace quillmere::LogBuilder
