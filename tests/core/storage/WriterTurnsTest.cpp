#include "core/storage/WriterTurns.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

using namespace quillmere;
using namespace std::chrono_literals;

namespace {

// Takes a turn on another thread; the future is ready once the turn was had and handed back.
std::future<void> takeTurnElsewhere(WriterTurns& turns)
{
    return std::async(std::launch::async, [&turns] { std::lock_guard turn(turns); });
}

} // namespace

TEST(WriterTurnsTest, aTimedWaitGivesUpAtItsDeadlineWhileTheTurnIsHeld)
{
    WriterTurns turns;
    std::lock_guard held(turns);
    const auto started = WriterTurns::Clock::now();
    std::future<bool> timed = std::async(std::launch::async, [&] { return turns.try_lock_until(started + 30ms); });

    EXPECT_FALSE(timed.get());
    EXPECT_GE(WriterTurns::Clock::now() - started, 30ms);
}

TEST(WriterTurnsTest, aGivenUpPlaceDoesNotHoldUpTheTurnsAskedForAfterIt)
{
    WriterTurns turns;
    turns.lock();
    std::future<bool> timed = std::async(std::launch::async, [&] {
        return turns.try_lock_until(WriterTurns::Clock::now() + 20ms);
    });
    // Ask for the next turn only once the timed place is in line (and given up).
    ASSERT_FALSE(timed.get());
    std::future<void> next = takeTurnElsewhere(turns);
    turns.unlock();

    EXPECT_EQ(next.wait_for(5s), std::future_status::ready);
}

TEST(WriterTurnsTest, aTimedWaitGetsTheTurnWhenItIsHandedOverBeforeTheDeadline)
{
    WriterTurns turns;
    turns.lock();
    std::future<bool> timed = std::async(std::launch::async, [&] {
        const bool got = turns.try_lock_until(WriterTurns::Clock::now() + 5s);
        if (got)
            turns.unlock();
        return got;
    });
    std::this_thread::sleep_for(5ms);
    turns.unlock();

    EXPECT_TRUE(timed.get());
    EXPECT_EQ(takeTurnElsewhere(turns).wait_for(5s), std::future_status::ready);
}

TEST(WriterTurnsTest, theEndOfWaitsEndsAWaitWithoutALimitAndEveryLaterOneByIt)
{
    WriterTurns turns;
    std::lock_guard held(turns);
    std::future<bool> waiting = std::async(std::launch::async, [&] { return turns.waitForTurn(std::nullopt); });
    std::this_thread::sleep_for(5ms); // in line before the end is set

    const auto end = WriterTurns::Clock::now() + 50ms;
    turns.endWaitsBy(end);
    turns.endWaitsBy(end + 5s); // a later call does not move it

    EXPECT_FALSE(waiting.get());
    EXPECT_FALSE(turns.waitForTurn(WriterTurns::Clock::now() + 5s));
    EXPECT_LT(WriterTurns::Clock::now() - end, 2s);
}

TEST(WriterTurnsTest, aWaitEndsAtOnceWhenItsStopIsRequested)
{
    WriterTurns turns;
    std::lock_guard held(turns);
    std::stop_source stop;
    std::future<bool> waiting = std::async(std::launch::async, [&] { return turns.waitForTurn(std::nullopt, stop.get_token()); });
    std::this_thread::sleep_for(5ms);
    stop.request_stop();

    EXPECT_EQ(waiting.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
}
