#include "tests/core/capture/AnalysisWorkerFixture.h"

#include "core/settings/Settings.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const std::string browserText = "Google Chrome \u2014 Docs \u2014 https://example.org";

} // namespace

TEST_F(AnalysisWorkerTest, describesADueShotAndStoresTheReplyWithThePromptItSent)
{
    setJob([](AnalysisWorker::Job& job) { job.userContext = "I write code."; });
    const auto id = add(shotAt(0));

    EXPECT_EQ(worker->processNext(), Outcome::done);

    const auto requests = model->requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string prompt = "Shot at 2024-03-05 11:00 of the whole screen: " + browserText;
    EXPECT_EQ(requests[0].system, "I write code.");
    EXPECT_EQ(requests[0].prompt, prompt);
    EXPECT_EQ(requests[0].imageJPEG, image());
    EXPECT_EQ(requests[0].maxTokens, 400);
    EXPECT_FALSE(requests[0].enableThinking);
    EXPECT_EQ(requests[0].temperature, 0.2);
    EXPECT_EQ(requests[0].timeout, Seconds(180));
    EXPECT_EQ(model->configs().at(0), currentJob()->config);
    EXPECT_THAT(store.analyses(id), ElementsAre(Analysis{.screenshotId = id,
                                                         .createdAt = tenUtc,
                                                         .model = "local-model",
                                                         .prompt = "I write code.\n\n---\n\n" + prompt,
                                                         .response = "A description.",
                                                         .durationMs = 1500}));
    EXPECT_EQ(row(id).status, ScreenshotStatus::done);
    EXPECT_EQ(changes, 1);
}

TEST_F(AnalysisWorkerTest, sendsAMarkedMomentWithItsNoteAndItsThinkingSetting)
{
    const struct {
        bool thinking;
        std::optional<std::string> note;
        std::int64_t maxTokens;
        std::string prompt;
    } cases[] = {
        {true, "  Check the figures\n", 8000, "Moment at 2024-03-05 11:01: Check the figures"},
        {false, "", 800, "Moment at 2024-03-05 11:01: none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        setJob([&](AnalysisWorker::Job& job) { job.markedThinking = c.thinking; });
        add(shotAt(0)); // a periodic shot waits while a marked moment is due
        const auto id = addMarked(1, c.note);

        EXPECT_EQ(worker->processNext(), Outcome::done);

        const LLMRequest sent = model->requests().back();
        EXPECT_EQ(sent.prompt, c.prompt);
        EXPECT_EQ(sent.maxTokens, c.maxTokens);
        EXPECT_EQ(sent.enableThinking, c.thinking);
        EXPECT_EQ(sent.timeout, Seconds(900));
        EXPECT_EQ(sent.temperature, 0.2);
        EXPECT_EQ(row(id).status, ScreenshotStatus::done);
    }
}

TEST_F(AnalysisWorkerTest, storesARetryTimeForATransientErrorAndAFailureForTheOthers)
{
    const struct {
        FakeModelClient::Answer answer;
        Outcome outcome;
        ScreenshotStatus status;
        std::optional<Instant> nextAttemptAt;
    } cases[] = {
        {LLMError::transient("Cannot connect to 127.0.0.1:8080"), Outcome::rescheduled, ScreenshotStatus::pending,
         tenUtc + Seconds(30)},
        {LLMError::permanent("The server refused the request (HTTP 400)"), Outcome::failed, ScreenshotStatus::failed,
         std::nullopt},
        {LLMError::contextExceeded("The request is too large for the model"), Outcome::failed,
         ScreenshotStatus::failed, std::nullopt},
    };
    int minute = 0;
    for (const auto& c : cases) {
        const std::string message = std::get<LLMError>(c.answer).message();
        SCOPED_TRACE(message);
        const auto id = add(shotAt(minute++));
        model->script(c.answer);

        EXPECT_EQ(worker->processNext(), c.outcome);

        const Screenshot after = row(id);
        EXPECT_EQ(after.status, c.status);
        EXPECT_EQ(after.attempts, 1);
        EXPECT_EQ(after.nextAttemptAt, c.nextAttemptAt);
        EXPECT_EQ(after.lastError, message);
        EXPECT_THAT(store.analyses(id), IsEmpty());
    }
    EXPECT_EQ(changes, 3);
}

TEST_F(AnalysisWorkerTest, backsOffThirtySecondsDoublingUpToFifteenMinutesWithoutEverFailing)
{
    const auto id = add(shotAt(0));
    const double expected[] = {30, 60, 120, 240, 480, 900, 900, 900};
    for (const double delay : expected) {
        SCOPED_TRACE(delay);
        clock.set(row(id).nextAttemptAt.value_or(clock.now()));
        model->script(LLMError::transient("The server is busy"));

        EXPECT_EQ(worker->processNext(), Outcome::rescheduled);

        EXPECT_EQ(row(id).nextAttemptAt, clock.now() + Seconds(delay));
    }
    EXPECT_EQ(row(id).status, ScreenshotStatus::pending);
    EXPECT_EQ(row(id).attempts, 8);
}

TEST_F(AnalysisWorkerTest, skipsPeriodicShotsOfPrivateWindowsButNeverMarkedMoments)
{
    const struct {
        std::string name;
        std::function<std::int64_t()> add;
        Outcome outcome;
        ScreenshotStatus status;
        std::size_t modelCalls;
    } cases[] = {
        {"private periodic shot", [&] { return add(shotAt(0, bank)); }, Outcome::skipped, ScreenshotStatus::skipped, 0},
        {"private periodic shot whose image is gone",
         [&] { return store.insert(shotAt(1, bank)); }, Outcome::skipped, ScreenshotStatus::skipped, 0},
        {"private marked moment", [&] { return addMarked(2, "Transfer", bank); }, Outcome::done,
         ScreenshotStatus::done, 1},
        {"periodic shot without a window", [&] { return add(shotAt(3, std::nullopt)); }, Outcome::done,
         ScreenshotStatus::done, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto id = c.add();

        EXPECT_EQ(worker->processNext(), c.outcome);

        EXPECT_EQ(row(id).status, c.status);
        EXPECT_EQ(model->callCount(), c.modelCalls);
    }
}

TEST_F(AnalysisWorkerTest, failsAShotWhoseImageIsGoneWithoutAskingTheModel)
{
    const struct {
        std::string name;
        std::function<void(const NewScreenshot&, std::int64_t)> loseImage;
    } cases[] = {
        {"file deleted",
         [&](const NewScreenshot& shot, std::int64_t) { std::filesystem::remove(dataFolder() / shot.path); }},
        {"a folder in its place",
         [&](const NewScreenshot& shot, std::int64_t) {
             std::filesystem::remove(dataFolder() / shot.path);
             std::filesystem::create_directory(dataFolder() / shot.path);
         }},
        // Read as a file of ours: never waited on.
        {"a FIFO in its place",
         [&](const NewScreenshot& shot, std::int64_t) {
             std::filesystem::remove(dataFolder() / shot.path);
             ASSERT_EQ(::mkfifo((dataFolder() / shot.path).c_str(), 0600), 0);
         }},
        {"path forgotten",
         [&](const NewScreenshot&, std::int64_t id) {
             execute(*db, "UPDATE screenshots SET path = NULL WHERE id = " + std::to_string(id));
         }},
    };
    int minute = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NewScreenshot shot = shotAt(minute++);
        const auto id = add(shot);
        c.loseImage(shot, id);

        EXPECT_EQ(worker->processNext(), Outcome::failed);

        EXPECT_EQ(row(id).status, ScreenshotStatus::failed);
        EXPECT_EQ(row(id).lastError, "image missing");
    }
    EXPECT_EQ(model->callCount(), 0u);
}

TEST_F(AnalysisWorkerTest, failsAShotWhoseImagePathLeadsOutOfTheDataFolder)
{
    OwnFile::replace(sandbox() / "secret.jpg", image());
    std::filesystem::create_directories(dataFolder() / "shots");
    std::filesystem::create_symlink(sandbox() / "secret.jpg", dataFolder() / "shots" / "link.jpg");
    const std::string paths[] = {(sandbox() / "secret.jpg").string(), "../secret.jpg", "shots/link.jpg"};
    for (const std::string& escaping : paths) {
        SCOPED_TRACE(escaping);
        NewScreenshot shot = shotAt(0);
        shot.path = escaping;
        const auto id = store.insert(shot);

        EXPECT_EQ(worker->processNext(), Outcome::failed);

        EXPECT_EQ(row(id).lastError, "image path leads outside the data folder");
    }
    EXPECT_EQ(model->callCount(), 0u);
}

TEST_F(AnalysisWorkerTest, storesTheConfiguredModelNameElseTheOneTheServerGave)
{
    const struct {
        std::string configured;
        std::optional<std::string> served;
        std::string stored;
    } cases[] = {
        {"local-model", "served-model", "local-model"},
        {"", "served-model", "served-model"},
        {"", std::nullopt, ""},
    };
    int minute = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        setJob([&](AnalysisWorker::Job& job) { job.config.model = c.configured; });
        const auto id = add(shotAt(minute++));
        model->script(FakeModelClient::reply("Mail", c.served));

        EXPECT_EQ(worker->processNext(), Outcome::done);

        EXPECT_EQ(store.analyses(id).at(0).model, c.stored);
    }
}

TEST_F(AnalysisWorkerTest, withoutAServerLeavesTheQueueAlone)
{
    const auto id = add(shotAt(0));
    for (const std::string baseURL : {"", " \t "}) {
        SCOPED_TRACE("'" + baseURL + "'");
        setJob([&](AnalysisWorker::Job& job) { job.config.baseURL = baseURL; });

        EXPECT_EQ(worker->processNext(), Outcome::notConfigured);
    }
    EXPECT_EQ(row(id).status, ScreenshotStatus::pending);
    EXPECT_EQ(model->callCount(), 0u);
    EXPECT_EQ(changes, 0);
}

TEST_F(AnalysisWorkerTest, aPassWithoutItsSettingsEndsAtOnceAndTheNextOneAnalysesTheShot)
{
    const auto id = add(shotAt(0));
    model->script(FakeModelClient::reply("Docs"));
    setJobReady(false);

    EXPECT_EQ(worker->processNext(), Outcome::notReady);
    EXPECT_EQ(row(id).status, ScreenshotStatus::pending);
    EXPECT_EQ(model->callCount(), 0u);
    EXPECT_EQ(changes, 0);

    setJobReady(true);
    EXPECT_EQ(worker->processNext(), Outcome::done);
    EXPECT_EQ(row(id).status, ScreenshotStatus::done);
}

TEST_F(AnalysisWorkerTest, isIdleWhenNothingIsDueOrTheQueueCannotBeRead)
{
    EXPECT_EQ(worker->processNext(), Outcome::idle);
    const auto id = add(shotAt(0));
    store.reschedule(id, tenUtc + Seconds(30), "The server is busy");
    EXPECT_EQ(worker->processNext(), Outcome::idle);
    EXPECT_THAT(log.lines(), IsEmpty());

    execute(*db, "ALTER TABLE screenshots RENAME COLUMN next_attempt_at TO retry_at");

    EXPECT_EQ(worker->processNext(), Outcome::idle);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].starts_with("Quillmere: reading queue failed: ")) << log.lines()[0];
    EXPECT_EQ(changes, 0);
}

TEST_F(AnalysisWorkerTest, aRefusedQueueWriteFailsThePassAndLeavesTheRowAsItWas)
{
    const struct {
        std::string name;
        std::function<std::int64_t()> add;
        std::optional<FakeModelClient::Answer> answer;
    } cases[] = {
        {"transient error", [&] { return add(shotAt(0)); }, LLMError::transient("The server is busy")},
        {"permanent error", [&] { return add(shotAt(1)); }, LLMError::permanent("Bad request")},
        {"private window", [&] { return add(shotAt(2, bank)); }, std::nullopt},
        {"image missing", [&] { return store.insert(shotAt(3)); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto id = c.add();
        const Screenshot before = row(id);
        if (c.answer)
            model->script(*c.answer);
        const std::string refusal = refuseWrites("screenshots");

        EXPECT_EQ(worker->processNext(), Outcome::failed);

        allowWrites(refusal);
        EXPECT_EQ(row(id), before);
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().back(), "Quillmere: updating analysis queue failed: disk refused");
        execute(*db, "DELETE FROM screenshots"); // the row is still due: out of the next case's way
    }
}

TEST_F(AnalysisWorkerTest, keepsAnAnswerItCouldNotStoreAndStoresItOnTheNextPassWithoutAskingAgain)
{
    const auto id = add(shotAt(0));
    model->script(FakeModelClient::reply("Writing the quarterly report"));
    const std::string refusal = refuseWrites("analyses", "INSERT");

    EXPECT_EQ(worker->processNext(), Outcome::failed);
    EXPECT_EQ(row(id).status, ScreenshotStatus::pending);

    allowWrites(refusal);
    clock.advance(5);
    EXPECT_EQ(worker->processNext(), Outcome::done);

    EXPECT_EQ(model->callCount(), 1u);
    const auto stored = store.analyses(id);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].response, "Writing the quarterly report");
    EXPECT_EQ(stored[0].createdAt, tenUtc); // when the model answered
    EXPECT_EQ(changes, 2);
}

TEST_F(AnalysisWorkerTest, asksAgainWhenThePromptChangedSinceTheAnswerItCouldNotStore)
{
    const auto id = add(shotAt(0));
    model->script(FakeModelClient::reply("Old answer"));
    const std::string refusal = refuseWrites("analyses", "INSERT");
    EXPECT_EQ(worker->processNext(), Outcome::failed);
    allowWrites(refusal);

    setJob([](AnalysisWorker::Job& job) { job.prompt = "What is on screen?"; });
    EXPECT_EQ(worker->processNext(), Outcome::done);

    EXPECT_EQ(model->callCount(), 2u);
    EXPECT_EQ(store.analyses(id).at(0).response, "A description.");
}

TEST_F(AnalysisWorkerTest, retriesFailedShotsWhoseImageIsStillThere)
{
    const auto gone = add(shotAt(0));
    const auto kept = add(shotAt(1));
    std::filesystem::remove(dataFolder() / shotAt(0).path);
    model->script(LLMError::permanent("Bad request"));
    worker->processNext();
    worker->processNext();
    ASSERT_EQ(row(gone).status, ScreenshotStatus::failed);
    ASSERT_EQ(row(kept).status, ScreenshotStatus::failed);
    changes = 0;

    EXPECT_EQ(worker->retryFailed(), 1);
    EXPECT_EQ(row(kept).status, ScreenshotStatus::pending);
    EXPECT_EQ(row(gone).status, ScreenshotStatus::failed);
    EXPECT_EQ(changes, 1);

    writeImage(shotAt(0).path);
    EXPECT_EQ(worker->retryFailed(), 1);
    EXPECT_EQ(row(gone).status, ScreenshotStatus::pending);
}

TEST_F(AnalysisWorkerTest, aRetryTheDatabaseRefusesReportsNothingRequeued)
{
    const auto id = add(shotAt(0));
    model->script(LLMError::permanent("Bad request"));
    worker->processNext();
    changes = 0;
    refuseWrites("screenshots");

    EXPECT_EQ(worker->retryFailed(), 0);

    EXPECT_EQ(row(id).status, ScreenshotStatus::failed);
    EXPECT_EQ(changes, 0);
    EXPECT_THAT(log.lines(), ElementsAre("Quillmere: retry failed: disk refused"));
}

TEST_F(AnalysisWorkerTest, takesEachJobSettingFromTheSettings)
{
    Settings settings;
    settings.llmBaseURL = "http://models.local/v1";
    settings.llmModel = "qwen";
    settings.analysisPrompt = "Describe {{window}}.";
    settings.markedPrompt = "Note: {{note}}";
    settings.markedThinking = false;
    settings.userContext = "  I write code.\n";
    settings.privateRules = {PrivateRule(Uuid::random(), "com.example.Bank", "Bank", std::nullopt, std::nullopt)};

    const auto job = AnalysisWorker::Job::fromSettings(settings);

    EXPECT_EQ(job.config, LLMConfig("http://models.local/v1", "qwen", ""));
    EXPECT_EQ(job.prompt, "Describe {{window}}.");
    EXPECT_EQ(job.markedPrompt, "Note: {{note}}");
    EXPECT_FALSE(job.markedThinking);
    EXPECT_EQ(job.userContext, "I write code.");
    EXPECT_EQ(job.privateRules, settings.privateMatcher());
}
