#include "tests/core/capture/AnalysisWorkerFixture.h"

#include "tests/support/Polling.h"

#include <gmock/gmock.h>

#include <future>
#include <utility>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;

namespace {

using Step = std::pair<int, int>;

// Collects the progress calls of a drain, from whichever thread it runs on.
class ProgressLog {
public:
    AnalysisWorker::Progress callback()
    {
        return [this](int handled, int total) {
            std::lock_guard lock(m_mutex);
            m_steps.emplace_back(handled, total);
        };
    }
    std::vector<Step> steps() const
    {
        std::lock_guard lock(m_mutex);
        return m_steps;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Step> m_steps;
};

const InstantRange morning{tenUtc, tenUtc + Seconds(3600)};

DrainResult counts(int analysed, int failed, int skipped, int skippedPrivate,
                   std::optional<std::string> stoppedWith = std::nullopt)
{
    return {analysed, failed, skipped, skippedPrivate, std::move(stoppedWith)};
}

} // namespace

TEST_F(AnalysisWorkerTest, drainingARangeWithoutPendingShotsReportsOneEmptyStep)
{
    add(shotAt(0));
    ProgressLog progress;

    const DrainResult result = worker->drainPending({tenUtc + Seconds(3600), tenUtc + Seconds(7200)}, true,
                                                   progress.callback());

    EXPECT_EQ(result, DrainResult{});
    EXPECT_THAT(progress.steps(), ElementsAre(Step{0, 0}));
    EXPECT_EQ(model->callCount(), 0u);
}

TEST_F(AnalysisWorkerTest, drainsEveryPendingShotOfTheRangeDueOrNotAndCountsWhatBecameOfEach)
{
    add(shotAt(0));
    add(shotAt(1));
    add(shotAt(2, bank));
    store.reschedule(add(shotAt(3)), tenUtc + Seconds(600), "The server is busy");
    const auto unreachable = add(shotAt(4));
    const auto tomorrow = add(shotAt(24 * 60));
    model->script(FakeModelClient::reply("Mail"));
    model->script(LLMError::permanent("Bad request"));
    model->script(FakeModelClient::reply("Chat"));
    model->script(LLMError::transient("Cannot connect to 127.0.0.1:8080"));
    ProgressLog progress;

    const DrainResult result = worker->drainPending(morning, false, progress.callback());

    EXPECT_EQ(result, counts(2, 1, 1, 1));
    EXPECT_THAT(progress.steps(), ElementsAre(Step{0, 5}, Step{1, 5}, Step{2, 5}, Step{3, 5}, Step{4, 5}, Step{5, 5}));
    EXPECT_EQ(row(unreachable).nextAttemptAt, tenUtc + Seconds(30));
    EXPECT_EQ(row(tomorrow).status, ScreenshotStatus::pending);
    EXPECT_EQ(changes, 5);
}

TEST_F(AnalysisWorkerTest, aDrainAskedToStopEndsAtTheFirstShotTheServerCannotBeReachedFor)
{
    const struct {
        std::string message;
        DrainResult result;
        std::size_t progressCalls;
    } cases[] = {
        {"Cannot connect to 127.0.0.1:8080", counts(1, 0, 4, 0, "Cannot connect to 127.0.0.1:8080"), 2},
        {"Request to 127.0.0.1:8080 timed out after 180 s",
         counts(1, 0, 4, 0, "Request to 127.0.0.1:8080 timed out after 180 s"), 2},
        {"The server is busy (HTTP 503)", counts(4, 0, 1, 0), 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        execute(*db, "DELETE FROM analyses; DELETE FROM screenshots");
        for (int minute = 0; minute < 5; ++minute)
            add(shotAt(minute));
        model->script(FakeModelClient::reply("Mail"));
        model->script(LLMError::transient(c.message));
        ProgressLog progress;

        EXPECT_EQ(worker->drainPending(morning, true, progress.callback()), c.result);

        const auto steps = progress.steps();
        ASSERT_EQ(steps.size(), c.progressCalls);
        EXPECT_EQ(steps.back(), (Step{static_cast<int>(c.progressCalls) - 1, 5}));
    }
}

TEST_F(AnalysisWorkerTest, aDrainWithoutAServerOrItsSettingsLeavesEveryShotForLater)
{
    const auto first = add(shotAt(0));
    const auto second = add(shotAt(1));
    const std::function<void()> withouts[] = {
        [this] { setJob([](AnalysisWorker::Job& job) { job.config.baseURL = ""; }); },
        [this] { setJobReady(false); },
    };
    for (const auto& without : withouts) {
        without();
        ProgressLog progress;

        EXPECT_EQ(worker->drainPending(morning, true, progress.callback()), counts(0, 0, 2, 0));

        EXPECT_EQ(progress.steps().size(), 3u);
        EXPECT_EQ(model->callCount(), 0u);
        EXPECT_EQ(row(first).status, ScreenshotStatus::pending);
        EXPECT_EQ(row(second).status, ScreenshotStatus::pending);
    }
}

TEST_F(AnalysisWorkerTest, aDrainCountsShotsThatChangedAfterItListedThemByWhatTheyBecame)
{
    const auto done = add(shotAt(0));
    const auto failed = add(shotAt(1));
    const auto skipped = add(shotAt(2));
    const auto awaiting = add(shotAt(3));
    const auto deleted = add(shotAt(4));
    bool changedOnce = false;
    const auto changeRows = [&](int, int) {
        if (std::exchange(changedOnce, true))
            return;
        store.markDone(Analysis{.screenshotId = done,
                                .createdAt = tenUtc,
                                .model = "local-model",
                                .prompt = "Describe.",
                                .response = "Mail",
                                .durationMs = 900});
        store.markFailed(failed, "image missing");
        store.markSkipped(skipped);
        execute(*db, "UPDATE screenshots SET status = 'awaiting_note' WHERE id = " + std::to_string(awaiting) +
                         "; DELETE FROM screenshots WHERE id = " + std::to_string(deleted));
    };

    EXPECT_EQ(worker->drainPending(morning, true, changeRows),
              counts(1, 2, 1, 1));

    EXPECT_EQ(model->callCount(), 0u);
}

TEST_F(AnalysisWorkerTest, passesAndDrainsTakeTurnsInTheOrderTheyArrived)
{
    const auto first = add(shotAt(0));
    const auto second = add(shotAt(1));
    model->hold();
    auto loopPass = std::async(std::launch::async, [&] { return worker->processNext(); });
    ASSERT_TRUE(model->waitUntilHeld());
    auto drain = std::async(std::launch::async, [&] { return worker->drainPending(morning, true, {}); });
    ASSERT_TRUE(waitUntil([&] { return worker->waitingForGate() == 1; }));
    auto laterPass = std::async(std::launch::async, [&] { return worker->processNext(); });
    ASSERT_TRUE(waitUntil([&] { return worker->waitingForGate() == 2; }));

    model->release();

    EXPECT_EQ(loopPass.get(), Outcome::done);
    // The drain finds its first shot described by the pass before it; the later pass takes the
    // second shot before the drain's next turn.
    EXPECT_EQ(drain.get(), counts(2, 0, 0, 0));
    EXPECT_EQ(laterPass.get(), Outcome::done);
    const auto order = turns();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[1], order[3]);
    EXPECT_NE(order[0], order[1]);
    EXPECT_NE(order[2], order[1]);
    EXPECT_EQ(model->callCount(), 2u);
    EXPECT_EQ(store.analyses(first).size(), 1u);
    EXPECT_EQ(store.analyses(second).size(), 1u);
}

TEST_F(AnalysisWorkerTest, stopEndsALoopThatWaitsForADrainsTurnAtOnce)
{
    add(shotAt(0));
    const auto later = add(shotAt(30));
    model->hold();
    auto drain = std::async(std::launch::async,
                            [&] { return worker->drainPending({tenUtc, tenUtc + Seconds(60)}, true, {}); });
    ASSERT_TRUE(model->waitUntilHeld());
    worker->start();
    ASSERT_TRUE(waitUntil([&] { return worker->waitingForGate() == 1; }));

    const auto before = std::chrono::steady_clock::now();
    worker->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));

    model->release();
    EXPECT_EQ(drain.get(), counts(1, 0, 0, 0));
    EXPECT_EQ(row(later).status, ScreenshotStatus::pending);
    EXPECT_EQ(model->callCount(), 1u);
}

TEST_F(AnalysisWorkerTest, aStoppedDrainEndsDuringItsModelCallAndLeavesItsShotsAsTheyWere)
{
    const auto first = add(shotAt(0));
    const auto second = add(shotAt(1));
    ProgressLog progress;
    std::stop_source stop;
    model->hold();
    auto drain = std::async(std::launch::async,
                            [&] { return worker->drainPending(morning, true, progress.callback(), stop.get_token()); });
    ASSERT_TRUE(model->waitUntilHeld());

    stop.request_stop();

    ASSERT_EQ(drain.wait_for(std::chrono::seconds(1)), std::future_status::ready);
    EXPECT_EQ(drain.get(), counts(0, 0, 2, 0, "The model call was cancelled"));
    EXPECT_THAT(progress.steps(), ElementsAre(Step{0, 2}));
    EXPECT_EQ(model->callCount(), 1u);
    for (const auto id : {first, second}) {
        const Screenshot shot = row(id);
        EXPECT_EQ(shot.status, ScreenshotStatus::pending);
        EXPECT_EQ(shot.attempts, 0);
        EXPECT_FALSE(shot.lastError);
        EXPECT_FALSE(shot.nextAttemptAt);
    }
}

TEST_F(AnalysisWorkerTest, aDrainStoppedWhileWaitingForItsTurnCallsNoModel)
{
    add(shotAt(0));
    model->hold();
    auto pass = std::async(std::launch::async, [&] { return worker->processNext(); });
    ASSERT_TRUE(model->waitUntilHeld());
    std::stop_source stop;
    auto drain = std::async(std::launch::async, [&] { return worker->drainPending(morning, true, {}, stop.get_token()); });
    ASSERT_TRUE(waitUntil([&] { return worker->waitingForGate() == 1; }));

    stop.request_stop();

    ASSERT_EQ(drain.wait_for(std::chrono::seconds(1)), std::future_status::ready);
    EXPECT_EQ(drain.get(), counts(0, 0, 1, 0, "The model call was cancelled"));
    model->release();
    EXPECT_EQ(pass.get(), Outcome::done);
    EXPECT_EQ(model->callCount(), 1u);
}
