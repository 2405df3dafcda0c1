#include "app/overview/DatePatterns.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace quillmere::DatePatterns {

namespace {

std::string localeName(std::string_view localeId)
{
    return localeId.empty() ? std::string(icu::Locale::getDefault().getName()) : std::string(localeId);
}

} // namespace

icu::UnicodeString best(std::u16string_view skeleton, std::string_view localeId)
{
    // A generator answers one question at a time: the lock covers its use as well as the maps.
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<icu::DateTimePatternGenerator>, std::less<>> generators;
    static std::map<std::pair<std::string, std::u16string>, icu::UnicodeString> patterns;
    const std::string locale = localeName(localeId);
    const std::lock_guard lock(mutex);
    auto known = patterns.find({locale, std::u16string(skeleton)});
    if (known != patterns.end())
        return known->second;
    auto& generator = generators[locale];
    if (!generator) {
        UErrorCode status = U_ZERO_ERROR;
        generator.reset(icu::DateTimePatternGenerator::createInstance(icu::Locale(locale.c_str()), status));
        if (U_FAILURE(status))
            generator.reset();
    }
    icu::UnicodeString pattern;
    if (generator) {
        UErrorCode status = U_ZERO_ERROR;
        pattern = generator->getBestPattern(
            icu::UnicodeString(skeleton.data(), static_cast<int32_t>(skeleton.size())), status);
        if (U_FAILURE(status))
            pattern.remove();
    }
    patterns.emplace(std::make_pair(locale, std::u16string(skeleton)), pattern);
    return pattern;
}

std::string format(const icu::UnicodeString& pattern, Instant instant, const TimeZone& zone, std::string_view localeId)
{
    // A formatter's time zone changes between calls, so each use holds the lock.
    static std::mutex mutex;
    static std::map<std::pair<std::string, icu::UnicodeString>, std::unique_ptr<icu::SimpleDateFormat>> formatters;
    const std::string locale = localeName(localeId);
    const std::lock_guard lock(mutex);
    auto& formatter = formatters[{locale, pattern}];
    if (!formatter) {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::SimpleDateFormat>(pattern, icu::Locale(locale.c_str()), status);
        if (U_FAILURE(status))
            return {};
        formatter = std::move(made);
    }
    if (formatter->getTimeZone() != zone.icu())
        formatter->setTimeZone(zone.icu());
    icu::UnicodeString text;
    formatter->format(epochSeconds(instant) * 1000.0, text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace quillmere::DatePatterns
