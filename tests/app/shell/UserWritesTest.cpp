#include "app/shell/UserWrites.h"

#include "core/base/TimeZone.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/ForeignWrite.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace quillmere::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

const Instant addedAt = instantFromEpochSeconds(1'765'029'900);

UserWrite newTodo(const std::u16string& text)
{
    return UserWrite{UserWrite::NewTodo{text, {addedAt - Seconds(3600), addedAt + Seconds(20 * 3600)}, addedAt}};
}

// The road over a data folder's database, as the application opens it: writes of threads other than the
// main one wait for another program until they land or the quit.
class UserWritesTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        AppDatabase::WriteWait wait;
        wait.untilStopped = true;
        wait.timeout = 100ms;
        db = AppDatabase::open(sandbox(), {}, wait);
        road = std::make_unique<UserWrites>(db, loop, 10ms);
    }

    std::string todos() { return queryRows(*db, "SELECT ifnull(max(body), '') FROM notes").at(0).at(0); }

    // The database says so once a write has waited past its timeout.
    bool aWriteWaitsPastItsTimeout()
    {
        return waitUntil([&] {
            const auto lines = log.lines();
            return std::any_of(lines.begin(), lines.end(),
                               [](const std::string& line) { return line.find("the write waits for it") != std::string::npos; });
        });
    }

    LogCapture log;
    TestClock clock{addedAt};
    ManualMainLoop loop{clock};
    std::shared_ptr<AppDatabase> db;
    std::unique_ptr<UserWrites> road;
};

TEST_F(UserWritesTest, writesLandInOrderPastAnotherProgramsLongWriteAndThenTellTheMainLoop)
{
    ForeignWrite other(sandbox());
    int landed = 0;
    road->post(newTodo(u"first"), [&] { ++landed; });
    road->post(newTodo(u"second"), [&] { ++landed; });
    ASSERT_TRUE(aWriteWaitsPastItsTimeout());
    EXPECT_EQ(road->pending().size(), 2u);
    other.release();
    ASSERT_TRUE(waitUntil([&] { return road->pending().empty(); }));
    EXPECT_EQ(todos(), "- [ ] first\n- [ ] second");
    EXPECT_EQ(landed, 0); // on the main loop only
    loop.runPending();
    EXPECT_EQ(landed, 2);
}

TEST_F(UserWritesTest, aStopUnderAnotherProgramsLockEndsAtOnceAndHandsBackWhatHasNotLanded)
{
    road->post(newTodo(u"landed"));
    ASSERT_TRUE(waitUntil([&] { return road->pending().empty(); }));
    ForeignWrite other(sandbox());
    bool told = false;
    road->post(newTodo(u"waiting"), [&] { told = true; });
    road->post(newTodo(u"behind it"));
    ASSERT_TRUE(aWriteWaitsPastItsTimeout());

    const auto asked = std::chrono::steady_clock::now();
    const std::vector<UserWrite> kept = road->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 500ms);
    EXPECT_THAT(kept, ElementsAre(newTodo(u"waiting"), newTodo(u"behind it")));
    // A write after the stop is handed back too.
    road->post(newTodo(u"after"));
    EXPECT_EQ(road->pending().size(), 3u);
    other.release();
    loop.runPending();
    EXPECT_FALSE(told);
    EXPECT_EQ(todos(), "- [ ] landed");
}

TEST_F(UserWritesTest, aWriteThatFailsIsLoggedToldAndTriedAgainUntilItLandsAheadOfTheOnesBehindIt)
{
    refuseWrites(*db, "notes", "INSERT");
    int landed = 0;
    std::vector<std::string> failures;
    road->post(newTodo(u"refused at first"), [&] { ++landed; }, [&](const std::string& error) { failures.push_back(error); });
    road->post(newTodo(u"behind it"), [&] { ++landed; });
    ASSERT_TRUE(waitUntil([&] {
        loop.runPending();
        return failures.size() >= 2;
    }));
    EXPECT_EQ(road->pending(), (std::vector{newTodo(u"refused at first"), newTodo(u"behind it")}));
    EXPECT_EQ(todos(), "");
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("Quillmere: adding todo failed: "); }));

    allowWrites(*db, "notes", "INSERT");
    ASSERT_TRUE(waitUntil([&] { return road->pending().empty(); }));
    loop.runPending();
    EXPECT_EQ(landed, 2);
    EXPECT_EQ(todos(), "- [ ] refused at first\n- [ ] behind it");
}

TEST_F(UserWritesTest, aWriteThatNeverLandsIsHandedBackAtTheStop)
{
    refuseWrites(*db, "notes", "INSERT");
    bool failed = false;
    road->post(newTodo(u"refused"), {}, [&](const std::string&) { failed = true; });
    ASSERT_TRUE(waitUntil([&] {
        loop.runPending();
        return failed;
    }));
    EXPECT_THAT(road->stop(), ElementsAre(newTodo(u"refused")));
}

// The quit makes the database stop waiting and then stops the road; a write that wakes in between fails
// as an ordinary "database is locked" and must still be handed back, not dropped.
TEST_F(UserWritesTest, aWriteThatGivesUpBeforeTheStopReachesTheRoadIsHandedBack)
{
    ForeignWrite other(sandbox());
    bool failed = false;
    road->post(newTodo(u"waiting"), {}, [&](const std::string&) { failed = true; });
    ASSERT_TRUE(aWriteWaitsPastItsTimeout());
    db->stopWaiting();
    ASSERT_TRUE(waitUntil([&] {
        loop.runPending();
        return failed;
    }));
    EXPECT_THAT(road->stop(), ElementsAre(newTodo(u"waiting")));
}

} // namespace
} // namespace quillmere::test
