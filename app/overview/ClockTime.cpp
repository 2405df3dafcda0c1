#include "app/overview/ClockTime.h"

#include "app/overview/DatePatterns.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <map>
#include <mutex>

namespace quillmere {

namespace {

const icu::UnicodeString twentyFourHours(u"HH:mm");

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\u00a0' || c == u'\u202f' || c == u'\u2009';
}

// "C", "POSIX" and ICU's stand-in for them, en_US_POSIX: no user picked a 12-hour clock there.
bool isPosix(const icu::Locale& locale)
{
    const std::string language = locale.getLanguage();
    return language == "c" || language == "posix" || std::string(locale.getVariant()) == "POSIX";
}

// Each run of a field letter outside quotes, handed with its length; quoted text passes through.
template <typename Field>
icu::UnicodeString mapFields(const icu::UnicodeString& pattern, Field field)
{
    icu::UnicodeString result;
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length();) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'' || quoted) {
            if (c == u'\'')
                quoted = !quoted;
            result.append(c);
            ++i;
            continue;
        }
        int32_t run = i;
        while (run < pattern.length() && pattern.charAt(run) == c)
            ++run;
        field(result, c, pattern.tempSubString(i, run - i));
        i = run;
    }
    return result;
}

// The locale's hour-and-minute pattern: the hour as wide as the locale writes it ("h" gives "2:51 AM",
// "HH" gives "02:51"), the minute always two digits; the day period stays.
icu::UnicodeString makeClockPattern(std::string_view localeId)
{
    if (isPosix(icu::Locale(std::string(localeId).c_str())))
        return twentyFourHours;
    const icu::UnicodeString best = DatePatterns::best(u"jm", localeId); // the hour as wide as the locale has it
    if (best.isEmpty())
        return twentyFourHours;
    return mapFields(best, [](icu::UnicodeString& out, char16_t c, const icu::UnicodeString& run) {
        if (c == u'h' || c == u'H' || c == u'k' || c == u'K') {
            out.append(c);
            if (run.length() >= 2)
                out.append(c);
        } else if (c == u'm')
            out.append(u"mm");
        else if (c == u'b' || c == u'B')
            out.append(u'a'); // "noon" or "in the afternoon" says less than AM/PM at a glance
        else
            out.append(run);
    });
}

const icu::UnicodeString& cachedPattern(std::string_view localeId)
{
    static std::mutex mutex;
    static std::map<std::string, icu::UnicodeString, std::less<>> patterns;
    const std::lock_guard lock(mutex);
    auto found = patterns.find(localeId);
    if (found == patterns.end())
        found = patterns.emplace(std::string(localeId), makeClockPattern(localeId)).first;
    return found->second;
}

// The hour field of the locale's clock pattern, alone.
icu::UnicodeString hourPattern(const icu::UnicodeString& clock)
{
    return mapFields(clock, [](icu::UnicodeString& out, char16_t c, const icu::UnicodeString& run) {
        if (c == u'h' || c == u'H' || c == u'k' || c == u'K')
            out.append(run);
    });
}

const icu::UnicodeString& cachedHourPattern(std::string_view localeId)
{
    static std::mutex mutex;
    static std::map<std::string, icu::UnicodeString, std::less<>> patterns;
    const std::lock_guard lock(mutex);
    auto found = patterns.find(localeId);
    if (found == patterns.end())
        found = patterns.emplace(std::string(localeId), hourPattern(cachedPattern(localeId))).first;
    return found->second;
}

// The locale's order of day and abbreviated month ("d MMM", "MMM d").
icu::UnicodeString dayMonthPattern(std::string_view localeId)
{
    const icu::UnicodeString best = DatePatterns::best(u"dMMM", localeId);
    return best.isEmpty() ? icu::UnicodeString(u"d MMM") : best;
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace

std::string formatClockTime(Instant instant, const TimeZone& zone, std::string_view localeId)
{
    return DatePatterns::format(cachedPattern(localeId), instant, zone, localeId);
}

std::string formatClockTime(Instant instant, const TimeZone& zone)
{
    return formatClockTime(instant, zone, defaultClockLocale());
}

std::string formatClockHour(Instant instant, const TimeZone& zone, std::string_view localeId)
{
    return DatePatterns::format(cachedHourPattern(localeId), instant, zone, localeId);
}

std::string formatClockHour(Instant instant, const TimeZone& zone)
{
    return formatClockHour(instant, zone, defaultClockLocale());
}

std::string formatDayMonthClockTime(Instant instant, const TimeZone& zone, std::string_view localeId)
{
    return DatePatterns::format(dayMonthPattern(localeId), instant, zone, localeId) + ", " + formatClockTime(instant, zone, localeId);
}

std::string clockPattern(std::string_view localeId)
{
    return utf8(cachedPattern(localeId));
}

std::string clockDisplayFormat(std::string_view localeId)
{
    const icu::UnicodeString qtFormat =
        mapFields(cachedPattern(localeId), [](icu::UnicodeString& out, char16_t c, const icu::UnicodeString& run) {
            if (c == u'h' || c == u'K')
                out.append(run.length() >= 2 ? u"hh" : u"h");
            else if (c == u'H' || c == u'k')
                out.append(run.length() >= 2 ? u"HH" : u"H");
            else if (c == u'm')
                out.append(u"mm");
            else if (c == u'a')
                out.append(u"AP");
            else if (run.length() == 1 && isBlank(c))
                out.append(u' ');
            else
                out.append(run);
        });
    return utf8(qtFormat);
}

std::string defaultClockLocale()
{
    return icu::Locale::getDefault().getName();
}

} // namespace quillmere
