#include "app/notes/NoteStatusText.h"

#include "app/overview/ClockTime.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <cmath>
#include <memory>
#include <string>

namespace quillmere {

namespace {

std::int64_t localDay(Instant instant, const TimeZone& zone)
{
    const double local = epochSeconds(instant) + zone.offsetSeconds(instant);
    return static_cast<std::int64_t>(std::floor(local / 86400.0));
}

QString dayMonthTime(Instant date, const TimeZone& zone, std::string_view localeId)
{
    const icu::Locale locale(std::string(localeId).c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    icu::UnicodeString pattern(u"d MMM, HH:mm");
    if (U_SUCCESS(status)) {
        const icu::UnicodeString best = generator->getBestPattern(icu::UnicodeString(u"dMMMHHmm"), status);
        if (U_SUCCESS(status) && !best.isEmpty())
            pattern = best;
    }
    status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status))
        return {};
    format.setTimeZone(zone.icu());
    icu::UnicodeString text;
    format.format(epochSeconds(date) * 1000.0, text);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text.getBuffer()), text.length());
}

} // namespace

QString formatNoteDate(Instant date, Instant now, const TimeZone& zone, std::string_view localeId)
{
    if (localDay(date, zone) == localDay(now, zone))
        return QString::fromStdString(formatClockTime(date, zone, localeId));
    return dayMonthTime(date, zone, localeId);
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
