#include "core/digests/PageDigestInput.h"
#include "core/digests/PageDigestService.h"
#include "core/digests/PageDigestStore.h"
#include "core/llm/LLMClient.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/ActivityLog.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/DigestRecords.h"
#include "tests/support/FakeModelClient.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/OutcomeRecorder.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using Outcome = PageDigestService::Outcome;

namespace {

const TimeZone utc = TimeZone::fixed(0);
const Instant tuesday = instantFromEpochSeconds(1748908800.0); // Tue 3 Jun 2025 00:00 UTC

Instant at(int hours, int minutes)
{
    return tuesday + Seconds(hours * 3600.0 + minutes * 60.0);
}

const DayRange june3{{2025, 6, 3}, 240, utc};

class PageDigestServiceTest : public Sandbox {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    std::shared_ptr<LLMCompleting> llm;
    std::shared_ptr<FakeModelClient> fake = std::make_shared<FakeModelClient>();
    TestClock clock{at(18, 0)};
    PageDigestService::Job job{.config = LLMConfig("http://model.test/v1", "local", ""),
                               .prompt = "Digest {{title}}.",
                               .thinking = false,
                               .userContext = std::nullopt,
                               .privateRules = PrivateRules::none,
                               .dayStartMinutes = 240};
    ActivityLog activities;
    std::optional<SummaryRunLog> runLog;
    std::unique_ptr<PageDigestService> service;

    void SetUp() override
    {
        Sandbox::SetUp();
        llm = fake;
        make();
    }

    void make()
    {
        service = std::make_unique<PageDigestService>(
            db, llm, clock, utc, [this] { return job; },
            [this](std::int64_t id, const std::optional<DigestActivity>& activity) { activities.record(id, activity); },
            runLog);
    }

    void clip(std::int64_t id, Instant first, const std::string& url = "https://example.org/page")
    {
        insertClip(*db, id, first, first, url, "Page " + std::to_string(id), "Content of " + std::to_string(id));
    }
};

} // namespace

TEST_F(PageDigestServiceTest, reportsThePromptSizeOfAPageTooLargeForTheServer)
{
    LoopbackHttpServer server;
    server.respond(LoopbackHttpServer::answer(
        400, R"({"error":{"code":400,"message":"the request exceeds the available context size, try increasing it",)"
             R"("type":"exceed_context_size_error","n_prompt_tokens":12345,"n_ctx":4096}})"));
    llm = std::make_shared<LLMClient>();
    job.config.baseURL = server.baseURL() + "/v1";
    make();
    clip(1, at(9, 14));

    const Outcome outcome = service->generateNow(1);

    EXPECT_EQ(outcome, Outcome::failed("Page too large for the model (12,345 tokens)"));
    EXPECT_EQ(service->activity(1), DigestActivity::failed("Page too large for the model (12,345 tokens)"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/v1/chat/completions");
}

TEST_F(PageDigestServiceTest, findsThePromptSizeInTheErrorBodyOrElseInTheMessage)
{
    const std::string message = "HTTP 400: context size exceeded";
    struct Case {
        const char* what;
        std::optional<std::string> body;
        std::string message;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"inside the error object", R"({"error":{"n_prompt_tokens":12345}})", message, 12345},
        {"at the top", R"({"n_prompt_tokens":700,"error":"too long"})", message, 700},
        {"a body that is no JSON", "context size exceeded", "HTTP 400: n_prompt_tokens = 9000", 9000},
        {"a size that is no integer", R"({"error":{"n_prompt_tokens":"9"}})", "n_prompt_tokens: 42", 42},
        {"more than five characters between", std::nullopt, "n_prompt_tokens were about 9000", std::nullopt},
        {"digits of another script", std::nullopt, "n_prompt_tokens=\u0669\u0660", std::nullopt},
        {"beyond 64 bits", std::nullopt, "n_prompt_tokens=99999999999999999999", std::nullopt},
        {"neither", std::nullopt, message, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PageDigestService::promptTokenCount(c.body, c.message), c.expected);
    }
}

TEST_F(PageDigestServiceTest, groupsTheDigitsOfThePromptSize)
{
    const std::pair<std::optional<std::int64_t>, std::string> cases[] = {
        {12345, "Page too large for the model (12,345 tokens)"},
        {9000, "Page too large for the model (9,000 tokens)"},
        {999, "Page too large for the model (999 tokens)"},
        {1234567, "Page too large for the model (1,234,567 tokens)"},
        {std::nullopt, "Page too large for the model"},
    };
    for (const auto& [tokens, expected] : cases)
        EXPECT_EQ(PageDigestService::tooLargeText(tokens), expected);
}

TEST_F(PageDigestServiceTest, aPrivatePageFailsWithoutAModelCall)
{
    insertClip(*db, 1, at(9, 0), at(9, 0), "https://bank.example.com/account", "Account", "Balance");
    job.privateRules = PrivateRules({PrivateRule(Uuid::random(), std::nullopt, std::nullopt, "bank.example.com",
                                                 std::nullopt)});

    EXPECT_TRUE(service->enqueue(1));
    EXPECT_EQ(service->generateNow(1), Outcome::failed("The page matches a private rule."));
    EXPECT_EQ(fake->callCount(), 0u);
}

TEST_F(PageDigestServiceTest, aMissingClipIsRefusedAtOnce)
{
    EXPECT_FALSE(service->enqueue(7));
    EXPECT_EQ(service->generateNow(7), Outcome::failed("The clip no longer exists."));
    EXPECT_FALSE(service->isWorking());
    EXPECT_THAT(activities.changes(), IsEmpty());
}

TEST_F(PageDigestServiceTest, queuesAWaitingClipOnceAndServesAllItsWaitersWithOneRun)
{
    clip(1, at(9, 0));
    clip(2, at(10, 0));
    fake->hold();
    OutcomeRecorder<Outcome> waiters;
    ASSERT_TRUE(service->enqueue(1));
    ASSERT_TRUE(fake->waitUntilHeld());

    EXPECT_TRUE(service->enqueue(2));
    EXPECT_TRUE(service->enqueue(2));
    service->generateNow(2, waiters.completion("first"));
    service->generateNow(2, waiters.completion("second"));
    fake->release();

    ASSERT_TRUE(waiters.waitFor(2));
    ASSERT_TRUE(waitUntil([this] { return !service->isWorking(); }));
    EXPECT_THAT(waiters.tags(), ElementsAre("first", "second"));
    EXPECT_EQ(waiters.entries()[0].second, waiters.entries()[1].second);
    EXPECT_EQ(fake->callCount(), 2u);
    EXPECT_THAT(activities.changes(),
                ElementsAre(Pair(1, DigestActivity::queued()), Pair(1, DigestActivity::generating()),
                            Pair(2, DigestActivity::queued()), Pair(1, std::nullopt),
                            Pair(2, DigestActivity::generating()), Pair(2, std::nullopt)));
}

TEST_F(PageDigestServiceTest, storesTheDigestWithTheRequestItWasWrittenFrom)
{
    clip(1, at(9, 0));
    job.thinking = true;
    job.userContext = "I read a lot.";
    fake->script(LLMReply("Summary of the page", std::chrono::milliseconds(1500), "served", "length"));

    const Outcome outcome = service->generate(1);

    ASSERT_TRUE(outcome.isStored());
    const LLMRequest request = fake->requests().at(0);
    EXPECT_EQ(request.maxTokens, 64000);
    EXPECT_EQ(request.temperature, 0.2);
    EXPECT_EQ(request.timeout, Seconds(900));
    EXPECT_EQ(request.prompt,
              "Digest Page 1.\n\nURL: https://example.org/page\n\nClipped: Tue 3 Jun 2025 09:00\n\nContent: Content of 1");
    const PageDigest& digest = outcome.digest();
    EXPECT_EQ(digest.model, "local") << "the configured model name wins";
    EXPECT_EQ(digest.prompt, "I read a lot.\n\n---\n\n" + request.prompt);
    EXPECT_TRUE(digest.truncated);
    EXPECT_EQ(digest.durationMs, 1500);
    EXPECT_EQ(PageDigestStore(db).latest(1), digest);
}

TEST_F(PageDigestServiceTest, pendingListsMissingAndChangedDigestsButNotAPageClippedAgainUnchanged)
{
    clip(1, at(9, 0));
    clip(2, at(10, 0));
    clip(3, at(11, 0));
    clip(4, at(12, 0));
    for (std::int64_t id : {2, 3, 4})
        ASSERT_TRUE(service->generate(id).isStored());
    execute(*db, "UPDATE web_clips SET content = 'changed' WHERE id = 2");
    execute(*db, "UPDATE web_clips SET clipped_at = clipped_at + 60000 WHERE id = 3");
    insertClip(*db, 5, at(2, 0), at(2, 0), "https://example.org/yesterday", "Before the day start", "");

    EXPECT_THAT(service->pending(june3, PrivateRules::none), ElementsAre(1, 2));
}

TEST_F(PageDigestServiceTest, digestsTheDaysPendingPagesForTheSummary)
{
    clip(1, at(9, 0));
    ASSERT_TRUE(service->generate(1).isStored());
    clip(2, at(10, 0));
    clip(3, at(11, 0));
    clip(4, at(12, 0));
    fake->script(FakeModelClient::reply("Digest 2"));
    fake->script(LLMError::transient("HTTP 503: busy"));
    fake->script(FakeModelClient::reply("Digest 4"));
    const std::size_t before = fake->callCount();
    std::vector<std::tuple<int, int, std::size_t>> reports;

    const auto digests = service->digestsForSummary(june3, [&](int done, int total) {
        reports.emplace_back(done, total, fake->callCount() - before);
    });

    EXPECT_THAT(reports, ElementsAre(std::tuple(1, 3, 0u), std::tuple(2, 3, 1u), std::tuple(3, 3, 2u)));
    EXPECT_THAT(digests, ElementsAre(Pair(1, "A description."), Pair(2, "Digest 2"), Pair(4, "Digest 4")));
    bool reported = false;
    service->digestsForSummary(june3.next(), [&](int, int) { reported = true; });
    EXPECT_FALSE(reported);
}

TEST_F(PageDigestServiceTest, recordsTheRunUnderTheUsersDayOfTheFirstClipping)
{
    runLog.emplace(sandbox());
    make();
    clip(1, at(1, 30));

    ASSERT_TRUE(service->generate(1).isStored());

    const auto folder = sandbox() / "summary-runs" / "2025-06-02" / "page-1-20250603-180000";
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "prompt.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "response.txt"));
}

TEST_F(PageDigestServiceTest, destroyingTheServiceStopsAHeldCallAtOnce)
{
    clip(1, at(9, 0));
    OutcomeRecorder<Outcome> waiters;
    fake->hold();
    service->generateNow(1, waiters.completion("running"));
    ASSERT_TRUE(fake->waitUntilHeld());

    const auto started = std::chrono::steady_clock::now();
    service.reset();

    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_THAT(waiters.tags(), ElementsAre("running"));
    fake->release();
}
