#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quillmere {

// One day of the user: from `startMinutes` after local midnight of a calendar date to the same local
// time on the next date, reckoned in the Gregorian calendar of a time zone. A day across a clock
// change is 23 or 25 hours long. A plain value; every operation may run on any thread.
class DayRange {
public:
    // The calendar date that names the day. Numbers out of range are kept as read; the calendar
    // carries them over when the instants are formed (30 February starts on 2 or 1 March). Years
    // count on through zero: year 0 is 1 BC.
    struct Date {
        std::int32_t year = 0;
        std::int32_t month = 0;
        std::int32_t day = 0;

        friend bool operator==(const Date&, const Date&) = default;
    };

    static constexpr int defaultStartMinutes = 240;

    // Callers pass a start within 0...1439 (Settings::dayStart()). A skipped start time (inside a
    // clock change) moves to the next existing time, a repeated one takes its first occurrence.
    // Fails with std::out_of_range when the calendar cannot form the date's instants.
    DayRange(Date day, int startMinutes, TimeZone calendar);

    // The day the instant belongs to: before the start minute it is the previous date's day.
    static DayRange containing(Instant instant, int startMinutes, const TimeZone& calendar);
    // The day named by a key: three integers joined by "-" (empty pieces and pieces that are not
    // integers are dropped); nothing unless exactly three integers remain and the first, the year,
    // lies within 1...9999.
    static std::optional<DayRange> fromKey(std::string_view key, int startMinutes, const TimeZone& calendar);

    // The day `days` calendar dates later (earlier when negative), same start and calendar.
    DayRange adding(int days) const;
    DayRange previous() const { return adding(-1); }
    DayRange next() const { return adding(1); }

    const Date& day() const { return m_day; }
    int startMinutes() const { return m_startMinutes; }
    const TimeZone& calendar() const { return m_calendar; }
    Instant start() const { return m_start; }
    // The first instant of the next day.
    Instant end() const { return m_end; }
    // The half-open interval start ..< end.
    std::pair<Instant, Instant> range() const { return {m_start, m_end}; }
    bool contains(Instant instant) const { return m_start <= instant && instant < m_end; }

    // "2025-03-07": the date's numbers as "%04d-%02d-%02d".
    std::string key() const;
    // "Tue 16 Dec 2025"
    std::string title() const;
    // "Tuesday, 16 December"
    std::string fullTitle() const;
    // "Tue 16 Dec"
    std::string shortTitle() const;
    // "04:00 – Wed 17 Dec 04:00"
    std::string rangeText() const;
    // "Tue 16 Dec 2025 (04:00 – Wed 17 Dec 04:00)"
    std::string longText() const;
    // Formats the instant with a date pattern (Unicode TR35) in English ("en_US_POSIX") and this
    // range's calendar and time zone.
    std::string string(Instant instant, std::string_view pattern) const;

    // Equal when the date, start minute, calendar, start and end are all equal.
    friend bool operator==(const DayRange& a, const DayRange& b);

private:
    Date m_day;
    int m_startMinutes;
    TimeZone m_calendar;
    Instant m_start;
    Instant m_end;
};

struct DayRangeHash {
    std::size_t operator()(const DayRange& range) const;
};

} // namespace quillmere
