#include "app/overview/ClockTime.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <mutex>

namespace quillmere {

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\u00a0' || c == u'\u202f' || c == u'\u2009';
}

// The locale's hour-and-minute pattern with the day period taken out and both fields two digits.
icu::UnicodeString clockPattern(const icu::Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    icu::UnicodeString best;
    if (U_SUCCESS(status))
        best = generator->getBestPattern(icu::UnicodeString(u"jjmm"), status);
    if (U_FAILURE(status) || best.isEmpty())
        return icu::UnicodeString(u"HH:mm");

    icu::UnicodeString pattern;
    bool quoted = false;
    for (int32_t i = 0; i < best.length();) {
        const char16_t c = best.charAt(i);
        if (c == u'\'') {
            quoted = !quoted;
            pattern.append(c);
            ++i;
            continue;
        }
        if (quoted) {
            pattern.append(c);
            ++i;
            continue;
        }
        int32_t run = i;
        while (run < best.length() && best.charAt(run) == c)
            ++run;
        if (c == u'a' || c == u'b' || c == u'B') {
            // The blank that joined the marker to the time goes with it.
            while (!pattern.isEmpty() && isBlank(pattern.charAt(pattern.length() - 1)))
                pattern.truncate(pattern.length() - 1);
            while (run < best.length() && isBlank(best.charAt(run)))
                ++run;
        } else if (c == u'h' || c == u'H' || c == u'k' || c == u'K' || c == u'm') {
            pattern.append(c).append(c);
        } else {
            pattern.append(best, i, run - i);
        }
        i = run;
    }
    return pattern;
}

const icu::UnicodeString& cachedPattern(std::string_view localeId)
{
    static std::mutex mutex;
    static std::map<std::string, icu::UnicodeString, std::less<>> patterns;
    const std::lock_guard lock(mutex);
    auto found = patterns.find(localeId);
    if (found == patterns.end())
        found = patterns.emplace(std::string(localeId), clockPattern(icu::Locale(std::string(localeId).c_str()))).first;
    return found->second;
}

} // namespace

std::string formatClockTime(Instant instant, const TimeZone& zone, std::string_view localeId)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(cachedPattern(localeId), icu::Locale(std::string(localeId).c_str()), status);
    if (U_FAILURE(status))
        return {};
    format.setTimeZone(zone.icu());
    icu::UnicodeString text;
    format.format(epochSeconds(instant) * 1000.0, text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::string formatClockTime(Instant instant, const TimeZone& zone)
{
    return formatClockTime(instant, zone, icu::Locale::getDefault().getName());
}

} // namespace quillmere
