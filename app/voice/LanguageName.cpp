#include "app/voice/LanguageName.h"

#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <vector>

namespace quillmere {

namespace {

using DisplayFunction = int32_t (*)(const char* locale, const char* displayLocale, UChar* result, int32_t capacity,
                                    UErrorCode* status);

// What ICU calls the locale or one of its parts in the display locale; nothing when it has no name,
// which ICU reports by falling back to the raw code with a warning.
std::optional<std::string> displayText(DisplayFunction display, const char* locale, const icu::Locale& displayLocale)
{
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = display(locale, displayLocale.getName(), nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    std::vector<UChar> buffer(static_cast<std::size_t>(length) + 1);
    status = U_ZERO_ERROR;
    const int32_t written = display(locale, displayLocale.getName(), buffer.data(), static_cast<int32_t>(buffer.size()), &status);
    if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING || written <= 0)
        return std::nullopt;
    std::string text;
    icu::UnicodeString(buffer.data(), written).toUTF8String(text);
    return text;
}

std::optional<std::string> languageCode(const icu::Locale& locale)
{
    if (locale.isBogus() || *locale.getLanguage() == '\0')
        return std::nullopt;
    return std::string(locale.getLanguage());
}

// The whole identifier's name, when ICU can name each of its language, script and region: a name
// with a raw code in it is no name.
std::optional<std::string> fullName(const std::string& identifier, const icu::Locale& locale, const icu::Locale& displayLocale)
{
    if (locale.isBogus())
        return std::nullopt;
    const struct {
        const char* code;
        DisplayFunction display;
    } parts[] = {{locale.getLanguage(), uloc_getDisplayLanguage},
                 {locale.getScript(), uloc_getDisplayScript},
                 {locale.getCountry(), uloc_getDisplayCountry}};
    for (const auto& part : parts) {
        if (*part.code != '\0' && !displayText(part.display, identifier.c_str(), displayLocale))
            return std::nullopt;
    }
    return displayText(uloc_getDisplayName, identifier.c_str(), displayLocale);
}

} // namespace

std::string languageName(const std::string& identifier, const std::optional<std::string>& other,
                         const icu::Locale& displayLocale)
{
    const icu::Locale locale(identifier.c_str());
    const std::optional<std::string> code = languageCode(locale);
    const bool sharesLanguage = other && languageCode(icu::Locale(other->c_str())) == code;
    if (!sharesLanguage && code) {
        if (auto name = displayText(uloc_getDisplayLanguage, code->c_str(), displayLocale))
            return *name;
    }
    return fullName(identifier, locale, displayLocale).value_or(identifier);
}

} // namespace quillmere
