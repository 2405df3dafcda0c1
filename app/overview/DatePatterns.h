#pragma once

#include "core/base/Time.h"
#include "core/base/TimeZone.h"

#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace quillmere {

// The locale's date patterns and the formatters that write them, each made once per locale and kept:
// making a pattern generator or a formatter loads the locale's data, far more than one use costs, and
// the windows write dates in every turn that changes the day. Safe to call from any thread. An empty
// locale id stands for the process's default locale.
namespace DatePatterns {

// The locale's best pattern (Unicode TR35) for a skeleton of fields: "MMMMy" gives "MMMM y" in English
// and "y年M月" in Japanese, "jm" the hour and minute of the locale's clock. Empty when ICU has none.
icu::UnicodeString best(std::u16string_view skeleton, std::string_view localeId);

// The instant written with a pattern in a zone and locale; empty when the pattern cannot be used.
std::string format(const icu::UnicodeString& pattern, Instant instant, const TimeZone& zone, std::string_view localeId);

} // namespace DatePatterns

} // namespace quillmere
