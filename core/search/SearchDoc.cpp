#include "core/search/SearchDoc.h"

#include <SQLiteCpp/Column.h>

#include <cmath>
#include <cstdio>

namespace quillmere {

namespace {

std::optional<std::string> optionalText(const SQLite::Column& column)
{
    if (column.isNull())
        return std::nullopt;
    return column.getString();
}

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The Gregorian date of a count of days since 1970-01-01 (H. Hinnant's days-to-civil).
CivilDate civilFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

} // namespace

std::optional<SearchDoc> SearchDoc::fromRow(const SQLite::Statement& row)
{
    const auto kind = searchKindFromText(row.getColumn(1).getString());
    if (!kind)
        return std::nullopt;
    const SQLite::Column end = row.getColumn(4);
    const SQLite::Column offset = row.getColumn(5);
    return SearchDoc{
        .docId = row.getColumn(0).getInt64(),
        .kind = *kind,
        .sourceId = row.getColumn(2).getInt64(),
        .start = instantFromEpochMillis(row.getColumn(3).getInt64()),
        .end = end.isNull() ? std::nullopt : std::optional<Instant>(instantFromEpochMillis(end.getInt64())),
        .tzOffset = offset.isNull() ? std::nullopt : std::optional<std::int64_t>(offset.getInt64()),
        .bundleId = optionalText(row.getColumn(6)),
        .windowTitle = optionalText(row.getColumn(7)),
        .url = optionalText(row.getColumn(8)),
    };
}

SearchDocRow SearchDocRow::of(const SearchDoc& doc)
{
    return SearchDocRow{
        .docId = doc.docId,
        .kind = doc.kind,
        .sourceId = doc.sourceId,
        .startedAt = epochMillis(doc.start),
        .endedAt = doc.end ? std::optional(epochMillis(*doc.end)) : std::nullopt,
        .tzOffset = doc.tzOffset,
        .bundleId = doc.bundleId ? std::optional<std::string_view>(*doc.bundleId) : std::nullopt,
        .windowTitle = doc.windowTitle ? std::optional<std::string_view>(*doc.windowTitle) : std::nullopt,
        .url = doc.url ? std::optional<std::string_view>(*doc.url) : std::nullopt,
    };
}

SearchDoc SearchDocRow::doc() const
{
    const auto text = [](const std::optional<std::string_view>& view) {
        return view ? std::optional<std::string>(*view) : std::nullopt;
    };
    return SearchDoc{
        .docId = docId,
        .kind = kind,
        .sourceId = sourceId,
        .start = instantFromEpochMillis(startedAt),
        .end = endedAt ? std::optional(instantFromEpochMillis(*endedAt)) : std::nullopt,
        .tzOffset = tzOffset,
        .bundleId = text(bundleId),
        .windowTitle = text(windowTitle),
        .url = text(url),
    };
}

std::optional<ForegroundState> SearchDoc::foregroundState() const
{
    if (!bundleId)
        return std::nullopt;
    return ForegroundState{*bundleId, *bundleId, windowTitle, url};
}

std::string SearchDoc::dayKey(int dayStartMinutes, const TimeZone& currentZone) const
{
    if (kind == SearchKind::summary)
        return keyOfSummary(sourceId);
    return keyOfDayNumber(dayNumber(start, tzOffset, dayStartMinutes, currentZone));
}

std::int64_t SearchDoc::dayNumber(Instant start, const std::optional<std::int64_t>& tzOffset, int dayStartMinutes,
                                  const TimeZone& currentZone)
{
    const double offset = tzOffset ? static_cast<double>(*tzOffset) : currentZone.offsetSeconds(start);
    const double shifted = epochSeconds(start) + offset - dayStartMinutes * 60.0;
    return static_cast<std::int64_t>(std::floor(shifted / 86400.0));
}

std::string SearchDoc::keyOfDayNumber(std::int64_t dayNumber)
{
    char text[40];
    const CivilDate date = civilFromDays(dayNumber);
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(date.year), date.month, date.day);
    return text;
}

std::string SearchDoc::keyOfSummary(std::int64_t sourceId)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(sourceId / 10000),
                  static_cast<long long>(sourceId / 100 % 100), static_cast<long long>(sourceId % 100));
    return text;
}

} // namespace quillmere
