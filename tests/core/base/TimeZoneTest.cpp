#include "core/base/TimeZone.h"
#include "tests/support/ScopedTz.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace quillmere;
using quillmere::test::ScopedTz;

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
