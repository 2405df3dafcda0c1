#include "core/base/DayRange.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace quillmere {

namespace {

const icu::Locale& posixLocale()
{
    static const icu::Locale locale("en_US_POSIX");
    return locale;
}

// Making a formatter reads the locale's symbols and parses the pattern, and a month of day cells asks
// for dozens of texts at once: each thread keeps one formatter per pattern (the patterns are the
// program's own few) and sets the zone before every use.
icu::SimpleDateFormat* formatterOf(std::string_view pattern)
{
    thread_local std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>, std::less<>> formatters;
    if (const auto found = formatters.find(pattern); found != formatters.end())
        return found->second.get();
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
        posixLocale(), status);
    if (U_FAILURE(status))
        return nullptr;
    return formatters.emplace(std::string(pattern), std::move(formatter)).first->second.get();
}

// A Gregorian calendar of the zone that carries excess fields over, moves a skipped local time to
// the next existing one and takes the first of a repeated one.
class Calendar {
public:
    explicit Calendar(const TimeZone& zone)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_calendar = std::make_unique<icu::GregorianCalendar>(zone.icu(), posixLocale(), status);
        if (U_FAILURE(status))
            throw std::out_of_range("no Gregorian calendar for the time zone");
        m_calendar->setLenient(true);
        m_calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
        m_calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    }

    // Years count on through zero (year 0 is 1 BC, -1 is 2 BC), as in the date's own numbers.
    UDate at(const DayRange::Date& date, int hour, int minute)
    {
        m_calendar->clear();
        m_calendar->set(UCAL_EXTENDED_YEAR, date.year);
        m_calendar->set(UCAL_MONTH, date.month - 1);
        m_calendar->set(UCAL_DATE, date.day);
        m_calendar->set(UCAL_HOUR_OF_DAY, hour);
        m_calendar->set(UCAL_MINUTE, minute);
        m_calendar->set(UCAL_SECOND, 0);
        return time();
    }

    DayRange::Date dateOf(UDate instant)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->setTime(instant, status);
        return fields(status);
    }

    // The date `days` calendar days after the midnight of `date`.
    DayRange::Date adding(const DayRange::Date& date, int days)
    {
        const UDate midnight = at(date, 0, 0);
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->setTime(midnight, status);
        m_calendar->add(UCAL_DATE, days, status);
        return fields(status);
    }

private:
    UDate time()
    {
        UErrorCode status = U_ZERO_ERROR;
        const UDate result = m_calendar->getTime(status);
        if (U_FAILURE(status))
            throw std::out_of_range("the calendar cannot form this date");
        return result;
    }

    DayRange::Date fields(UErrorCode& status)
    {
        // The plain year restarts at 1 in each era: 1 BC would read as year 1 again.
        DayRange::Date date{m_calendar->get(UCAL_EXTENDED_YEAR, status), m_calendar->get(UCAL_MONTH, status) + 1,
                            m_calendar->get(UCAL_DATE, status)};
        if (U_FAILURE(status))
            throw std::out_of_range("the calendar cannot form this date");
        return date;
    }

    std::unique_ptr<icu::GregorianCalendar> m_calendar;
};

Instant instantOf(UDate millis)
{
    return instantFromEpochSeconds(millis / 1000.0);
}

UDate millisOf(Instant instant)
{
    return epochSeconds(instant) * 1000.0;
}

std::optional<std::int32_t> integerPiece(std::string_view piece)
{
    if (!piece.empty() && piece.front() == '+')
        piece.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (piece.empty() || error != std::errc() || end != piece.data() + piece.size())
        return std::nullopt;
    return value;
}

void mix(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

DayRange::DayRange(Date day, int startMinutes, TimeZone calendar)
    : m_day(day)
    , m_startMinutes(startMinutes)
    , m_calendar(std::move(calendar))
{
    Calendar icuCalendar(m_calendar);
    // Both ends are local times on consecutive dates, never 24 hours apart by arithmetic.
    const Date first = icuCalendar.dateOf(icuCalendar.at(m_day, 0, 0));
    const Date second = icuCalendar.adding(m_day, 1);
    m_start = instantOf(icuCalendar.at(first, startMinutes / 60, startMinutes % 60));
    m_end = instantOf(icuCalendar.at(second, startMinutes / 60, startMinutes % 60));
}

DayRange DayRange::containing(Instant instant, int startMinutes, const TimeZone& calendar)
{
    const Date date = Calendar(calendar).dateOf(millisOf(instant));
    DayRange range(date, startMinutes, calendar);
    if (instant < range.start())
        return range.adding(-1);
    return range;
}

std::optional<DayRange> DayRange::fromKey(std::string_view key, int startMinutes, const TimeZone& calendar)
{
    std::vector<std::int32_t> numbers;
    std::size_t from = 0;
    while (from <= key.size()) {
        const std::size_t hyphen = std::min(key.find('-', from), key.size());
        const std::string_view piece = key.substr(from, hyphen - from);
        if (auto number = integerPiece(piece))
            numbers.push_back(*number);
        from = hyphen + 1;
    }
    // A key's year has four digits; other years are no key the system writes.
    if (numbers.size() != 3 || numbers[0] < 1 || numbers[0] > 9999)
        return std::nullopt;
    try {
        return DayRange(Date{numbers[0], numbers[1], numbers[2]}, startMinutes, calendar);
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

DayRange DayRange::adding(int days) const
{
    return DayRange(Calendar(m_calendar).adding(m_day, days), m_startMinutes, m_calendar);
}

std::string DayRange::key() const
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", m_day.year, m_day.month, m_day.day);
    return text;
}

std::string DayRange::title() const
{
    return string(instantOf(Calendar(m_calendar).at(m_day, 0, 0)), "EEE d MMM yyyy");
}

std::string DayRange::fullTitle() const
{
    return string(instantOf(Calendar(m_calendar).at(m_day, 0, 0)), "EEEE, d MMMM");
}

std::string DayRange::shortTitle() const
{
    return string(instantOf(Calendar(m_calendar).at(m_day, 0, 0)), "EEE d MMM");
}

std::string DayRange::rangeText() const
{
    return string(m_start, "HH:mm") + " \u2013 " + string(m_end, "EEE d MMM HH:mm");
}

std::string DayRange::longText() const
{
    return title() + " (" + rangeText() + ")";
}

std::string DayRange::string(Instant instant, std::string_view pattern) const
{
    icu::SimpleDateFormat* formatter = formatterOf(pattern);
    if (!formatter)
        return {};
    formatter->setTimeZone(m_calendar.icu());
    icu::UnicodeString text;
    formatter->format(millisOf(instant), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool operator==(const DayRange& a, const DayRange& b)
{
    return a.m_day == b.m_day && a.m_startMinutes == b.m_startMinutes && a.m_calendar.icu() == b.m_calendar.icu()
        && a.m_start == b.m_start && a.m_end == b.m_end;
}

std::size_t DayRangeHash::operator()(const DayRange& range) const
{
    std::size_t seed = std::hash<std::int32_t>{}(range.day().year);
    mix(seed, std::hash<std::int32_t>{}(range.day().month));
    mix(seed, std::hash<std::int32_t>{}(range.day().day));
    mix(seed, std::hash<int>{}(range.startMinutes()));
    mix(seed, std::hash<std::string>{}(range.calendar().id()));
    mix(seed, std::hash<std::int64_t>{}(epochMillis(range.start())));
    mix(seed, std::hash<std::int64_t>{}(epochMillis(range.end())));
    return seed;
}

} // namespace quillmere
