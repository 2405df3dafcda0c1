#pragma once

#include <unicode/locid.h>

#include <optional>
#include <string>

namespace quillmere {

// The display name of a dictation language (a locale identifier such as "en_US") in `displayLocale`,
// the user's own by default. Only the language is named ("English") unless `other`, the other
// dictation language, is the same language, in which case the whole identifier is ("English (United
// States)"), so that two regions of one language can be told apart. An identifier that cannot be named
// comes back as it is.
std::string languageName(const std::string& identifier, const std::optional<std::string>& other,
                         const icu::Locale& displayLocale = icu::Locale::getDefault());

} // namespace quillmere
