#pragma once

#include <unicode/locid.h>

namespace quillmere::test {

// Makes a locale the process's default for as long as it lives, then brings back the one before.
class DefaultLocale {
public:
    explicit DefaultLocale(const char* id)
        : m_before(icu::Locale::getDefault())
    {
        set(icu::Locale(id));
    }
    ~DefaultLocale() { set(m_before); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    static void set(const icu::Locale& locale)
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(locale, status);
    }

    icu::Locale m_before;
};

} // namespace quillmere::test
