#include "core/base/TimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace quillmere;

namespace {

// Sets TZ for one test and puts back what was there.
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

private:
    std::optional<std::string> m_saved;
};

} // namespace

TEST(TimeZone, givesEveryThreadAtOnceTheZoneOneThreadAloneGets)
{
    const std::string alone = TimeZone::current().id();
    constexpr int threads = 8;
    constexpr int calls = 100;
    std::vector<std::vector<std::string>> seen(threads);
    std::vector<std::thread> running;
    for (auto& ids : seen) {
        running.emplace_back([&ids] {
            for (int i = 0; i < calls; ++i)
                ids.push_back(TimeZone::current().id());
        });
    }
    for (auto& thread : running)
        thread.join();
    for (const auto& ids : seen) {
        ASSERT_EQ(ids.size(), std::size_t(calls));
        for (const auto& id : ids)
            EXPECT_EQ(id, alone);
    }
}

TEST(TimeZone, followsTheMachinesZoneWhenItChanges)
{
    for (const char* zone : {"Europe/Berlin", "America/New_York", "Asia/Kolkata", "Europe/Berlin"}) {
        const ScopedTz tz(zone);
        EXPECT_EQ(TimeZone::current().id(), zone);
        // Twice, so an answer kept from the first call is the one compared.
        EXPECT_EQ(TimeZone::current().id(), zone);
    }
}
