#include "app/notes/NoteStatusText.h"

#include "app/overview/ClockTime.h"

#include <cmath>
#include <string>

namespace quillmere {

namespace {

std::int64_t localDay(Instant instant, const TimeZone& zone)
{
    const double local = epochSeconds(instant) + zone.offsetSeconds(instant);
    return static_cast<std::int64_t>(std::floor(local / 86400.0));
}

} // namespace

QString formatNoteDate(Instant date, Instant now, const TimeZone& zone, std::string_view localeId)
{
    if (localDay(date, zone) == localDay(now, zone))
        return QString::fromStdString(formatClockTime(date, zone, localeId));
    return QString::fromStdString(formatDayMonthClockTime(date, zone, localeId));
}

NoteStatusText NoteStatusText::of(Instant createdAt, std::optional<Instant> updatedAt,
                                  const std::optional<DayMeeting>& meeting, Instant now, const TimeZone& zone,
                                  std::string_view localeId)
{
    NoteStatusText text;
    text.created = QStringLiteral("Created ") + formatNoteDate(createdAt, now, zone, localeId);
    if (updatedAt && std::trunc((*updatedAt - createdAt).count()) >= 60.0)
        text.edited = QStringLiteral("Edited ") + formatNoteDate(*updatedAt, now, zone, localeId);
    if (meeting)
        text.meeting = QString::fromStdString(meeting->title);
    return text;
}

} // namespace quillmere
