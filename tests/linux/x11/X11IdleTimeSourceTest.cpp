#include "linux/x11/X11IdleTimeSource.h"
#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using namespace quillmere;

namespace {

// Real input as far as the X server can tell: a pointer move through XTest, back and forth.
void moveThePointer()
{
    static bool forth = true;
    ASSERT_EQ(std::system(forth ? "xdotool mousemove_relative -- 9 9" : "xdotool mousemove_relative -- -9 -9"), 0);
    forth = !forth;
}

} // namespace

TEST(X11IdleTimeSource, countsTheTimeSinceTheLastInputAndStartsAgainOnInput)
{
    X11IdleTimeSource source;
    std::optional<Seconds> idle;
    std::chrono::steady_clock::time_point moved;
    // The idle time started afresh with the move: it is no longer than the time since the move began
    // (however slowly the machine runs), give or take the server's rounding.
    const auto inputIsRecent = [&] {
        idle = source.secondsSinceLastInput();
        return idle && *idle <= std::chrono::steady_clock::now() - moved + Seconds(0.05);
    };
    moved = std::chrono::steady_clock::now();
    moveThePointer();
    ASSERT_TRUE(test::waitUntil(inputIsRecent));
    const Seconds start = *idle;

    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    idle = source.secondsSinceLastInput();
    ASSERT_TRUE(idle.has_value());
    EXPECT_GE(*idle - start, Seconds(0.5));

    moved = std::chrono::steady_clock::now();
    moveThePointer();
    EXPECT_TRUE(test::waitUntil(inputIsRecent)) << "still idle for " << (idle ? idle->count() : -1) << " s";
}

TEST(X11IdleTimeSource, reportsNothingWithoutADisplayAndReadsOnceThereIsOne)
{
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    setenv("DISPLAY", "", 1);
    X11IdleTimeSource source;
    EXPECT_FALSE(source.secondsSinceLastInput().has_value());
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_TRUE(source.secondsSinceLastInput().has_value());
}
