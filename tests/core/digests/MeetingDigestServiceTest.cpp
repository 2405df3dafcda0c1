#include "core/digests/MeetingDigestService.h"
#include "core/digests/MeetingDigestState.h"
#include "core/digests/MeetingDigestStore.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/ActivityLog.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/DigestRecords.h"
#include "tests/support/FakeModelClient.h"
#include "tests/support/OutcomeRecorder.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <stop_token>
#include <thread>

#include <chrono>
#include <filesystem>
#include <functional>
#include <tuple>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using Outcome = MeetingDigestService::Outcome;

namespace {

const TimeZone utc = TimeZone::fixed(0);
const Instant tuesday = instantFromEpochSeconds(1741046400.0); // Tue 4 Mar 2025 00:00 UTC

Instant at(int hours, int minutes)
{
    return tuesday + Seconds(hours * 3600.0 + minutes * 60.0);
}

std::optional<DigestActivity> none()
{
    return std::nullopt;
}

class MeetingDigestServiceTest : public Sandbox {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    std::shared_ptr<FakeModelClient> llm = std::make_shared<FakeModelClient>();
    TestClock clock{at(18, 0)};
    MeetingDigestService::Job job{.config = LLMConfig("http://model.test/v1", "local", ""),
                                  .prompt = "Digest {{title}} at {{time}}.",
                                  .thinking = false,
                                  .idleThreshold = Seconds(300),
                                  .userContext = std::nullopt,
                                  .privateRules = PrivateRules::none,
                                  .dayStartMinutes = 240};
    ActivityLog activities;
    std::optional<SummaryRunLog> runLog;
    std::unique_ptr<MeetingDigestService> service;

    void SetUp() override
    {
        Sandbox::SetUp();
        make();
    }

    void make()
    {
        service = std::make_unique<MeetingDigestService>(
            db, llm, clock, utc, [this] { return job; },
            [this](std::int64_t id, const std::optional<DigestActivity>& activity) { activities.record(id, activity); },
            runLog);
    }

    void finishedMeeting(std::int64_t id, Instant start, Instant end, const std::string& title = "Review")
    {
        insertMeeting(*db, id, start, end, title);
    }

    bool workerEnds() const
    {
        return waitUntil([this] { return !service->isWorking(); });
    }
};

} // namespace

TEST_F(MeetingDigestServiceTest, resumesEveryWaiterOnceInOrderWithTheRunThatServesIt)
{
    finishedMeeting(1, at(14, 0), at(15, 0), "One");
    finishedMeeting(2, at(15, 0), at(16, 0), "Two");
    OutcomeRecorder<Outcome> waiters;
    llm->hold();

    service->generateNow(1, waiters.completion("first"));
    ASSERT_TRUE(llm->waitUntilHeld());
    service->generateNow(1, waiters.completion("second"));
    service->generateNow(2, waiters.completion("other meeting"));
    service->generateNow(1, waiters.completion("third"));
    EXPECT_THAT(waiters.entries(), IsEmpty());
    llm->release();

    ASSERT_TRUE(waiters.waitFor(4));
    ASSERT_TRUE(workerEnds());
    const auto entries = waiters.entries();
    ASSERT_THAT(waiters.tags(), ElementsAre("first", "second", "third", "other meeting"));
    ASSERT_TRUE(entries[0].second.isStored());
    EXPECT_EQ(entries[0].second.digest().meetingId, 1);
    EXPECT_EQ(entries[1].second, entries[0].second);
    EXPECT_EQ(entries[2].second, entries[0].second) << "a meeting that runs is not queued a second time";
    EXPECT_EQ(entries[3].second.digest().meetingId, 2);
    EXPECT_EQ(llm->callCount(), 2u);
}

TEST_F(MeetingDigestServiceTest, answersEnqueueInspectAndActivitiesWhileTheModelCallIsHeld)
{
    finishedMeeting(1, at(14, 0), at(15, 0));
    finishedMeeting(2, at(15, 0), at(16, 0));
    llm->hold();
    OutcomeRecorder<Outcome> waiters;
    service->generateNow(1, waiters.completion("one"));
    ASSERT_TRUE(llm->waitUntilHeld());

    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(service->enqueue(2));
    EXPECT_TRUE(service->enqueue(1));
    EXPECT_TRUE(service->inspect(1, PrivateRules::none, Seconds(300)).has_value());
    EXPECT_EQ(service->activity(1), DigestActivity::generating());
    EXPECT_EQ(service->activity(2), DigestActivity::queued());
    // The held call goes on by itself after ten seconds: answers that waited for it would come late.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));

    llm->release();
    ASSERT_TRUE(waiters.waitFor(1));
    ASSERT_TRUE(workerEnds());
    EXPECT_EQ(llm->callCount(), 2u);
    EXPECT_THAT(service->allActivities(), IsEmpty());
}

TEST_F(MeetingDigestServiceTest, theWorkerEndsWithTheQueueAndALaterEnqueueStartsAnother)
{
    finishedMeeting(1, at(14, 0), at(15, 0));
    finishedMeeting(2, at(15, 0), at(16, 0));
    EXPECT_FALSE(service->isWorking());

    llm->hold();
    ASSERT_TRUE(service->enqueue(1));
    EXPECT_TRUE(service->isWorking());
    ASSERT_TRUE(llm->waitUntilHeld());
    llm->release();
    ASSERT_TRUE(workerEnds());
    EXPECT_EQ(MeetingDigestStore(db).versions(1).size(), 1u);

    llm->hold();
    ASSERT_TRUE(service->enqueue(2));
    EXPECT_TRUE(service->isWorking());
    EXPECT_TRUE(llm->waitUntilHeld()) << "the new worker makes the call";
    llm->release();
    ASSERT_TRUE(workerEnds());
    EXPECT_EQ(MeetingDigestStore(db).versions(2).size(), 1u);
}

TEST_F(MeetingDigestServiceTest, destroyingTheServiceStopsAHeldCallAtOnce)
{
    finishedMeeting(1, at(14, 0), at(15, 0));
    finishedMeeting(2, at(15, 0), at(16, 0));
    OutcomeRecorder<Outcome> waiters;
    llm->hold();
    service->generateNow(1, waiters.completion("running"));
    service->generateNow(2, waiters.completion("queued"));
    ASSERT_TRUE(llm->waitUntilHeld());

    const auto started = std::chrono::steady_clock::now();
    service.reset();

    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    const Outcome cancelled = Outcome::failed("The model call was cancelled");
    EXPECT_THAT(waiters.entries(), ElementsAre(Pair("running", cancelled), Pair("queued", cancelled)));
    EXPECT_THAT(MeetingDigestStore(db).versions(1), IsEmpty());
    llm->release();
}

TEST_F(MeetingDigestServiceTest, refusesAMeetingItCannotDigestWithTheReasonAndWithoutQueueing)
{
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string expected;
    };
    const Case cases[] = {
        {"missing meeting", [] {}, "The meeting no longer exists."},
        {"open meeting", [&] { insertMeeting(*db, 1, at(17, 0), std::nullopt, "Running"); },
         "The meeting is still in progress."},
        {"failed read", [&] { execute(*db, "ALTER TABLE meetings RENAME TO meetings_gone"); },
         "Reading the meeting failed: no such table: meetings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db = AppDatabase::inMemory();
        make();
        c.prepare();

        EXPECT_EQ(service->generateNow(1), Outcome::failed(c.expected));
        OutcomeRecorder<Outcome> waiter;
        service->generateNow(1, waiter.completion("at once"));
        EXPECT_THAT(waiter.entries(), ElementsAre(Pair("at once", Outcome::failed(c.expected))));
        EXPECT_FALSE(service->enqueue(1));
        EXPECT_FALSE(service->isWorking());
        EXPECT_THAT(service->allActivities(), IsEmpty());
    }
    EXPECT_THAT(activities.changes(), IsEmpty());
    EXPECT_EQ(llm->callCount(), 0u);
}

TEST_F(MeetingDigestServiceTest, aRunEndsInTheFailureOfTheStepThatFailed)
{
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string expected;
    };
    const Case cases[] = {
        {"meeting deleted before its turn", [&] { execute(*db, "DELETE FROM meetings"); },
         "The meeting no longer exists."},
        {"meeting open again", [&] { execute(*db, "UPDATE meetings SET ended_at = NULL"); },
         "The meeting is still in progress."},
        {"context exceeded",
         [&] { llm->script(LLMError::contextExceeded("HTTP 400: the request exceeds the available context size")); },
         "HTTP 400: the request exceeds the available context size\nThe day's log does not fit the server's context. "
         "Raise the llama.cpp context size (-c)."},
        {"server unreachable", [&] { llm->script(LLMError::transient("Cannot connect to model.test")); },
         "Cannot connect to model.test"},
        {"refused insert", [&] { refuseWrites(*db, "meeting_digests", "INSERT"); },
         "Storing the digest failed: " + refusedWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db = AppDatabase::inMemory();
        make();
        finishedMeeting(1, at(14, 0), at(15, 0));
        c.prepare();

        EXPECT_EQ(service->generate(1), Outcome::failed(c.expected));
    }
}

TEST_F(MeetingDigestServiceTest, reportsEachActivityAndKeepsAFailureUntilTheNextRequest)
{
    finishedMeeting(1, at(14, 0), at(15, 0));
    llm->script(LLMError::permanent("HTTP 404: no such model"));

    EXPECT_EQ(service->generateNow(1), Outcome::failed("HTTP 404: no such model"));
    ASSERT_TRUE(workerEnds());
    EXPECT_EQ(service->activity(1), DigestActivity::failed("HTTP 404: no such model"));
    const Outcome stored = service->generateNow(1);
    ASSERT_TRUE(stored.isStored());

    EXPECT_THAT(activities.changes(),
                ElementsAre(Pair(1, DigestActivity::queued()), Pair(1, DigestActivity::generating()),
                            Pair(1, DigestActivity::failed("HTTP 404: no such model")), Pair(1, DigestActivity::queued()),
                            Pair(1, DigestActivity::generating()), Pair(1, none())));
    EXPECT_EQ(MeetingDigestStore(db).latest(1), stored.digest());
}

TEST_F(MeetingDigestServiceTest, storesTheDigestWithTheRequestItWasWrittenFrom)
{
    struct Case {
        bool thinking;
        std::string configuredModel;
        std::optional<std::string> servedModel;
        std::optional<std::string> finishReason;
        std::int64_t maxTokens;
        std::string model;
        bool truncated;
    };
    const Case cases[] = {
        {true, "local", "served", "length", 64000, "local", true},
        {false, "", "served", "stop", 3000, "served", false},
        {false, "", std::nullopt, std::nullopt, 3000, "", false},
    };
    finishedMeeting(1, at(14, 0), at(15, 0), "Review");
    job.userContext = "I lead the team.";
    for (const Case& c : cases) {
        job.thinking = c.thinking;
        job.config.model = c.configuredModel;
        llm->script(LLMReply("## Decisions", std::chrono::milliseconds(2345), c.servedModel, c.finishReason));

        const Outcome outcome = service->generate(1);

        ASSERT_TRUE(outcome.isStored());
        const LLMRequest request = llm->requests().back();
        EXPECT_EQ(request.maxTokens, c.maxTokens);
        EXPECT_EQ(request.enableThinking, c.thinking);
        EXPECT_EQ(request.temperature, 0.2);
        EXPECT_EQ(request.timeout, Seconds(900));
        EXPECT_EQ(request.system, "I lead the team.");
        EXPECT_EQ(request.prompt, "Digest Review at Tue 4 Mar 2025 14:00-15:00.\n\nMy notes: none\n\nMeeting log: none");
        const MeetingDigest& digest = outcome.digest();
        EXPECT_EQ(digest.model, c.model);
        EXPECT_EQ(digest.truncated, c.truncated);
        EXPECT_EQ(digest.thinking, c.thinking);
        EXPECT_EQ(digest.durationMs, 2345);
        EXPECT_EQ(digest.createdAt, clock.now());
        EXPECT_EQ(digest.prompt, "I lead the team.\n\n---\n\n" + request.prompt);
        EXPECT_EQ(digest.fingerprint, service->inspect(1, PrivateRules::none, Seconds(300))->input.fingerprint());
        EXPECT_EQ(MeetingDigestStore(db).latest(1), digest);
    }
}

TEST_F(MeetingDigestServiceTest, recordsTheRunUnderTheUsersDayOfTheMeetingsStart)
{
    runLog.emplace(sandbox());
    make();
    finishedMeeting(1, at(2, 30), at(3, 0));

    ASSERT_TRUE(service->generate(1).isStored());

    const auto folder = sandbox() / "summary-runs" / "2025-03-03" / "meeting-1-20250304-180000";
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "prompt.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "response.txt"));
}

TEST_F(MeetingDigestServiceTest, writesNoRunFilesWithoutARunLog)
{
    finishedMeeting(1, at(2, 30), at(3, 0));

    ASSERT_TRUE(service->generate(1).isStored());

    EXPECT_TRUE(std::filesystem::is_empty(sandbox()));
}

TEST_F(MeetingDigestServiceTest, digestsTheDaysFinishedMeetingsForTheSummary)
{
    finishedMeeting(1, at(9, 0), at(10, 0), "Current");
    ASSERT_TRUE(service->generate(1).isStored());
    finishedMeeting(2, at(10, 0), at(11, 0), "Pending A");
    finishedMeeting(3, at(11, 0), at(12, 0), "Pending B");
    finishedMeeting(4, at(12, 0), at(13, 0), "Pending C");
    finishedMeeting(5, at(17, 0), at(17, 55), "Ended five minutes ago");
    insertMeeting(*db, 6, at(17, 30), std::nullopt, "Still running");
    llm->script(FakeModelClient::reply("Digest A"));
    llm->script(LLMError::transient("HTTP 503: busy"));
    llm->script(FakeModelClient::reply("Digest C"));
    const std::size_t callsBefore = llm->callCount();
    std::vector<std::tuple<int, int, std::size_t>> reports;

    const auto digests = service->digestsForSummary(DayRange({2025, 3, 4}, 240, utc), [&](int done, int total) {
        reports.emplace_back(done, total, llm->callCount() - callsBefore);
    });

    EXPECT_THAT(reports, ElementsAre(std::tuple(1, 3, 0u), std::tuple(2, 3, 1u), std::tuple(3, 3, 2u)));
    EXPECT_EQ(llm->callCount() - callsBefore, 3u);
    EXPECT_THAT(digests, ElementsAre(Pair(1, "A description."), Pair(2, "Digest A"), Pair(4, "Digest C")));
}

// The summary asks for the day's digests on its own thread; quitting must not wait out a model call.
TEST_F(MeetingDigestServiceTest, aStopRequestEndsTheSummarysWaitWhileTheModelCallIsHeld)
{
    finishedMeeting(1, at(9, 0), at(10, 0));
    finishedMeeting(2, at(10, 0), at(11, 0));
    llm->hold();
    std::stop_source stop;
    std::atomic<int> reports = 0;
    std::optional<LogBuilder::Digests> digests;
    std::thread summary([&] {
        digests = service->digestsForSummary(DayRange({2025, 3, 4}, 240, utc), [&](int, int) { ++reports; },
                                             stop.get_token());
    });
    ASSERT_TRUE(llm->waitUntilHeld());

    const auto started = std::chrono::steady_clock::now();
    stop.request_stop();
    summary.join();

    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(reports, 1);
    ASSERT_TRUE(digests.has_value());
    EXPECT_THAT(*digests, IsEmpty());
    llm->release();
}

TEST_F(MeetingDigestServiceTest, aDayWithoutPendingMeetingsReportsNoProgress)
{
    finishedMeeting(1, at(9, 0), at(10, 0));
    ASSERT_TRUE(service->generate(1).isStored());
    bool reported = false;

    const auto digests =
        service->digestsForSummary(DayRange({2025, 3, 4}, 240, utc), [&](int, int) { reported = true; });

    EXPECT_FALSE(reported);
    EXPECT_THAT(digests, ElementsAre(Pair(1, "A description.")));
}

TEST_F(MeetingDigestServiceTest, aDayThatCannotBeReadGivesNoDigests)
{
    finishedMeeting(1, at(9, 0), at(10, 0));
    execute(*db, "DROP TABLE notes");

    EXPECT_THAT(service->digestsForSummary(DayRange({2025, 3, 4}, 240, utc), {}), IsEmpty());
    EXPECT_EQ(llm->callCount(), 0u);
}

TEST(MeetingDigestState, derivesTheStateShownBesideAMeeting)
{
    const Instant end = at(15, 0);
    const DayMeeting closed{1, at(14, 0), end, false, "Review", ""};
    DayMeeting open = closed;
    open.isOpen = true;
    MeetingDigest digest;
    digest.fingerprint = "f1";
    using Kind = MeetingDigestState::Kind;
    struct Case {
        const char* what;
        DayMeeting meeting;
        double secondsAfterEnd;
        bool windowOpen;
        std::optional<MeetingDigest> latest;
        std::optional<std::string> current;
        std::optional<DigestActivity> activity;
        MeetingDigestState expected;
        bool allowsGenerate;
    };
    const Case cases[] = {
        {"open, whatever the activity", open, 900, false, digest, "f1", DigestActivity::queued(), {Kind::inProgress}, false},
        {"queued", closed, 900, false, digest, "f1", DigestActivity::queued(), {Kind::queued}, false},
        {"generating", closed, 900, false, std::nullopt, std::nullopt, DigestActivity::generating(), {Kind::generating}, false},
        {"failed over an older digest", closed, 900, false, digest, "f1", DigestActivity::failed("boom"),
         {Kind::failed, "boom"}, true},
        {"no digest within the grace time", closed, 599, false, std::nullopt, "f1", std::nullopt, {Kind::waiting}, true},
        {"no digest after the grace time", closed, 600, false, std::nullopt, "f1", std::nullopt, {Kind::none}, true},
        {"no digest, notes window open", closed, 3600, true, std::nullopt, "f1", std::nullopt, {Kind::waiting}, true},
        {"matching fingerprint", closed, 900, false, digest, "f1", std::nullopt, {Kind::ready}, true},
        {"other fingerprint", closed, 900, false, digest, "f2", std::nullopt, {Kind::stale}, true},
        {"no current fingerprint", closed, 900, false, digest, std::nullopt, std::nullopt, {Kind::stale}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto state = MeetingDigestState::derive(c.meeting, end + Seconds(c.secondsAfterEnd), c.windowOpen,
                                                      c.latest, c.current, c.activity);
        EXPECT_EQ(state, c.expected);
        EXPECT_EQ(state.allowsGenerate(), c.allowsGenerate);
    }
}
