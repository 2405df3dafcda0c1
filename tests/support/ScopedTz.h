#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace quillmere::test {

// Sets TZ for as long as it lives, then puts back what was there.
class ScopedTz {
public:
    explicit ScopedTz(const char* value)
    {
        if (const char* old = std::getenv("TZ"))
            m_saved = old;
        ::setenv("TZ", value, 1);
    }
    ~ScopedTz()
    {
        if (m_saved)
            ::setenv("TZ", m_saved->c_str(), 1);
        else
            ::unsetenv("TZ");
    }
    ScopedTz(const ScopedTz&) = delete;
    ScopedTz& operator=(const ScopedTz&) = delete;

private:
    std::optional<std::string> m_saved;
};

} // namespace quillmere::test
