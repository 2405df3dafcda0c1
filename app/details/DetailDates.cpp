#include "app/details/DetailDates.h"

#include "app/overview/ClockTime.h"
#include "app/overview/DatePatterns.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace quillmere::DetailDates {

namespace {

icu::Locale localeOf(std::string_view localeId)
{
    return localeId.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(localeId).c_str());
}

UDate udate(Instant instant)
{
    return epochSeconds(instant) * 1000.0;
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string format(std::unique_ptr<icu::DateFormat> formatter, Instant instant, const TimeZone& zone)
{
    if (!formatter)
        return {};
    formatter->setTimeZone(zone.icu());
    icu::UnicodeString text;
    formatter->format(udate(instant), text);
    return utf8(text);
}

std::string skeleton(std::u16string_view fields, Instant instant, const TimeZone& zone, std::string_view localeId)
{
    const icu::UnicodeString pattern = DatePatterns::best(fields, localeId);
    return pattern.isEmpty() ? std::string() : DatePatterns::format(pattern, instant, zone, localeId);
}

// The calendar fields of an instant in a zone.
struct Fields {
    int year = 0;
    int month = 0;
    int day = 0;
};

Fields fieldsOf(Instant instant, const TimeZone& zone)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zone.icu().clone(), status));
    if (U_FAILURE(status))
        return {};
    calendar->setTime(udate(instant), status);
    return {calendar->get(UCAL_YEAR, status), calendar->get(UCAL_MONTH, status), calendar->get(UCAL_DATE, status)};
}

bool sameDay(const Fields& a, const Fields& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

} // namespace

std::string dateAndTime(Instant instant, const TimeZone& zone, std::string_view localeId)
{
    // The time from the one clock formatter, so it reads as every other time beside it does.
    const std::string clock =
        localeId.empty() ? formatClockTime(instant, zone) : formatClockTime(instant, zone, localeId);
    return date(instant, zone, localeId) + ", " + clock;
}

std::string date(Instant instant, const TimeZone& zone, std::string_view localeId)
{
    return format(std::unique_ptr<icu::DateFormat>(
                      icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, localeOf(localeId))),
                  instant, zone);
}

std::string noteDate(Instant instant, Instant now, const TimeZone& zone, std::string_view localeId)
{
    const std::string clock =
        localeId.empty() ? formatClockTime(instant, zone) : formatClockTime(instant, zone, localeId);
    if (sameDay(fieldsOf(instant, zone), fieldsOf(now, zone)))
        return clock;
    return skeleton(u"dMMM", instant, zone, localeId) + " " + clock;
}

std::string todoGroupTime(Instant instant, Instant now, const TimeZone& zone, std::string_view localeId)
{
    const std::string clock =
        localeId.empty() ? formatClockTime(instant, zone) : formatClockTime(instant, zone, localeId);
    const Fields then = fieldsOf(instant, zone);
    const Fields current = fieldsOf(now, zone);
    if (sameDay(then, current))
        return "Today " + clock;
    const std::u16string_view fields = then.year == current.year ? u"EEEdMMM" : u"EEEdMMMy";
    return skeleton(fields, instant, zone, localeId) + " " + clock;
}

} // namespace quillmere::DetailDates
