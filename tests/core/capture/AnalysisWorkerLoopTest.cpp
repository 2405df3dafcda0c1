#include "tests/core/capture/AnalysisWorkerFixture.h"

#include "core/llm/LLMClient.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Polling.h"

#include <gmock/gmock.h>

#include <cstdlib>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;

TEST_F(AnalysisWorkerTest, waitsForTheEarliestRetryTimeButAtLeastASecondAndAtMostAnHour)
{
    const struct {
        std::string name;
        std::optional<double> retryIn;
        double wait;
    } cases[] = {
        {"nothing in back-off", std::nullopt, 3600},
        {"retry in 90 s", 90, 90},
        {"retry in 0.3 s", 0.3, 1},
        {"retry two hours ahead", 7200, 3600},
        {"retry time already past", -5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        execute(*db, "DELETE FROM screenshots");
        if (c.retryIn)
            store.reschedule(store.insert(shotAt(0)), clock.now() + Seconds(*c.retryIn), "The server is busy");

        EXPECT_EQ(worker->waitAfter(Outcome::idle), Seconds(c.wait));
    }
}

TEST_F(AnalysisWorkerTest, goesOnAtOnceAfterWorkPausesAfterAFailureOrWithoutItsSettingsAndWaitsAnHourWithoutAServer)
{
    store.reschedule(store.insert(shotAt(0)), clock.now() + Seconds(30), "The server is busy");
    const struct {
        Outcome outcome;
        double wait;
    } cases[] = {
        {Outcome::done, 0},    {Outcome::rescheduled, 0}, {Outcome::skipped, 0},
        {Outcome::failed, 1}, {Outcome::notConfigured, 3600}, {Outcome::notReady, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.outcome));
        EXPECT_EQ(worker->waitAfter(c.outcome), Seconds(c.wait));
    }
}

TEST_F(AnalysisWorkerTest, aRunningLoopDescribesAShotItIsSignalledAbout)
{
    worker->start();
    ASSERT_TRUE(waitUntil([&] { return !turns().empty(); }));
    const auto id = add(shotAt(0));

    worker->signal();

    EXPECT_TRUE(waitUntil([&] { return row(id).status == ScreenshotStatus::done; }));
    const auto before = std::chrono::steady_clock::now();
    worker->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
}

TEST_F(AnalysisWorkerTest, clearsTheBackOffOnlyWhenTheNetworkComesBack)
{
    setJob([](AnalysisWorker::Job& job) { job.config.baseURL = ""; }); // the running loop leaves the queue alone
    const auto id = add(shotAt(0));
    worker->start();
    ASSERT_TRUE(path->isStarted());
    const struct {
        bool satisfied;
        bool clears;
    } reports[] = {
        {true, false}, // the first report only tells the state
        {true, false}, {false, false}, {true, true}, {true, false}, {false, false}, {false, false}, {true, true},
    };
    int step = 0;
    for (const auto& report : reports) {
        SCOPED_TRACE(step++);
        store.reschedule(id, tenUtc + Seconds(600), "Cannot connect to 127.0.0.1:8080");

        path->report(report.satisfied);

        EXPECT_EQ(row(id).nextAttemptAt.has_value(), !report.clears);
    }

    worker->stop();
    EXPECT_FALSE(path->isStarted());
    worker->start();
    store.reschedule(id, tenUtc + Seconds(600), "Cannot connect to 127.0.0.1:8080");
    path->report(true);
    EXPECT_TRUE(row(id).nextAttemptAt.has_value()) << "a new start's first report only tells the state";
}

TEST_F(AnalysisWorkerTest, logsABackOffTheDatabaseWouldNotClear)
{
    store.reschedule(add(shotAt(0)), tenUtc + Seconds(600), "Cannot connect to 127.0.0.1:8080");
    refuseWrites("screenshots");

    worker->networkBecameAvailable();

    EXPECT_THAT(log.lines(), ElementsAre("Quillmere: clearing backoff failed: disk refused"));
}

TEST_F(AnalysisWorkerTest, stopCancelsAHeldModelCallAtOnceAndLeavesTheShotToBeAnalysedAfterTheNextStart)
{
    setenv("no_proxy", "127.0.0.1", 1);
    LoopbackHttpServer server;
    server.respond(LoopbackHttpServer::stall());
    setJob([&](AnalysisWorker::Job& job) { job.config.baseURL = server.baseURL(); });
    AnalysisWorker overHttp(store, dataFolder(), std::make_shared<LLMClient>(), clock, [this] { return currentJob(); },
                            [] {});
    const auto id = add(shotAt(0));
    overHttp.start();
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));

    const auto before = std::chrono::steady_clock::now();
    overHttp.stop();
    const auto elapsed = std::chrono::steady_clock::now() - before;

    EXPECT_LT(elapsed, std::chrono::seconds(1));
    const Screenshot shot = row(id);
    EXPECT_EQ(shot.status, ScreenshotStatus::pending);
    EXPECT_EQ(shot.attempts, 0);
    EXPECT_FALSE(shot.lastError);
    EXPECT_FALSE(shot.nextAttemptAt);
    EXPECT_EQ(store.nextDue(clock.now())->id, id);

    server.respond(LoopbackHttpServer::answer(200, R"({"choices":[{"message":{"content":"A page of docs."}}]})"));
    overHttp.start();
    EXPECT_TRUE(waitUntil([&] { return row(id).status == ScreenshotStatus::done; }));
    overHttp.stop();
    ASSERT_EQ(store.analyses(id).size(), 1u);
    EXPECT_EQ(store.analyses(id)[0].response, "A page of docs.");
}
