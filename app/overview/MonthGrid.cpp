#include "app/overview/MonthGrid.h"

#include "app/overview/DatePatterns.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

#include <memory>

namespace quillmere {

namespace {

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

// 1 = Sunday ... 7 = Saturday, of a proleptic Gregorian date (Sakamoto's method).
int weekday(int year, int month, int day)
{
    static constexpr int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3)
        year -= 1;
    const int zeroIsSunday = (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
    return zeroIsSunday + 1;
}

icu::Locale localeOf(std::string_view localeId)
{
    return icu::Locale(std::string(localeId).c_str());
}

} // namespace

namespace {

// The day's date as the calendar counts it: a day named "30 February" lies in March.
DayRange firstOfMonth(const DayRange& day)
{
    const DayRange::Date date = DayRange::containing(day.start(), day.startMinutes(), day.calendar()).day();
    return DayRange({date.year, date.month, 1}, day.startMinutes(), day.calendar());
}

struct GridSpan {
    int lead;   // days shown before the first of the month
    int length; // days shown, whole weeks
};

GridSpan leadAndLength(const DayRange& first, int firstWeekday)
{
    const DayRange::Date& date = first.day();
    const int lead = (weekday(date.year, date.month, 1) - firstWeekday + 7) % 7;
    const int weeks = (lead + daysInMonth(date.year, date.month) + 6) / 7;
    return {lead, weeks * 7};
}

} // namespace

MonthGrid::MonthGrid(const DayRange& day, int firstWeekday)
    : m_first(firstOfMonth(day))
    , m_firstWeekday(firstWeekday)
{
    const auto [lead, length] = leadAndLength(m_first, firstWeekday);
    m_days.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        m_days.push_back(m_first.adding(i - lead));
}

InstantRange MonthGrid::interval(const DayRange& day, int firstWeekday)
{
    const DayRange first = firstOfMonth(day);
    const auto [lead, length] = leadAndLength(first, firstWeekday);
    return {first.adding(-lead).start(), first.adding(length - lead - 1).end()};
}

int MonthGrid::firstWeekday(std::string_view localeId)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(localeOf(localeId), status));
    if (U_FAILURE(status))
        return 1;
    const int first = calendar->getFirstDayOfWeek(status);
    return U_SUCCESS(status) && first >= 1 && first <= 7 ? first : 1;
}

bool MonthGrid::inMonth(const DayRange& day) const
{
    return day.day().year == m_first.day().year && day.day().month == m_first.day().month;
}

InstantRange MonthGrid::interval() const
{
    return {m_days.front().start(), m_days.back().end()};
}

std::string MonthGrid::title(std::string_view localeId) const
{
    const icu::UnicodeString best = DatePatterns::best(u"MMMMy", localeId);
    const std::string title = DatePatterns::format(best.isEmpty() ? icu::UnicodeString(u"MMMM y") : best,
                                                   m_first.start(), m_first.calendar(), localeId);
    return title.empty() ? m_first.string(m_first.start(), "MMMM y") : title;
}

std::vector<std::string> MonthGrid::weekdaySymbols(std::string_view localeId) const
{
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(localeOf(localeId), status);
    int32_t count = 0;
    const icu::UnicodeString* names = U_SUCCESS(status)
        ? symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::NARROW)
        : nullptr;
    std::vector<std::string> result;
    for (int i = 0; i < 7; ++i) {
        // ICU numbers the weekdays 1 = Sunday ... 7 = Saturday; index 0 is unused.
        const int index = (m_firstWeekday - 1 + i) % 7 + 1;
        std::string text;
        if (names != nullptr && index < count)
            names[index].toUTF8String(text);
        result.push_back(std::move(text));
    }
    return result;
}

} // namespace quillmere
