#include "core/digests/SummaryService.h"

#include "core/base/Json.h"
#include "core/base/OwnFile.h"
#include "core/base/ReadFile.h"
#include "core/capture/AnalysisWorker.h"
#include "core/capture/JpegEncoder.h"
#include "core/capture/ScreenshotStore.h"
#include "core/llm/LLMClient.h"
#include "core/settings/Settings.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/FakeModelClient.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Sandbox.h"
#include "tests/support/SummaryFixtureDay.h"
#include "tests/support/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace quillmere {

inline void PrintTo(const SummaryService::State& state, std::ostream* out)
{
    constexpr const char* kinds[] = {"analysing", "digesting", "digestingPages", "writing", "done", "failed", "idle"};
    *out << kinds[static_cast<int>(state.kind)] << "(" << state.day << ", " << state.done << "/" << state.total
         << ", summary " << state.summaryId << ", left out " << state.leftOut << ", \"" << state.message << "\")";
}

} // namespace quillmere

using namespace quillmere;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using State = SummaryService::State;
namespace fixture = test::SummaryFixtureDay;
namespace fs = std::filesystem;

namespace {

const std::string dayKey = "2025-03-12";

// Keeps what the service publishes, and what its closures were asked, from any thread.
class Recorder {
public:
    SummaryService::StateObserver observer()
    {
        return [this](const State& state) {
            std::lock_guard lock(m_mutex);
            m_states.push_back(state);
            m_changed.notify_all();
        };
    }
    void note(std::string event)
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }
    std::vector<State> states() const
    {
        std::lock_guard lock(m_mutex);
        return m_states;
    }
    std::vector<std::string> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    // The state that ended the run; none when no run ended within ten seconds.
    std::optional<State> waitForEnd()
    {
        std::unique_lock lock(m_mutex);
        const bool ended =
            m_changed.wait_for(lock, 10s, [this] { return !m_states.empty() && !m_states.back().isRunning(); });
        if (!ended)
            return std::nullopt;
        return m_states.back();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<State> m_states;
    std::vector<std::string> m_events;
};

// The text of the last user message of a chat request body.
std::string promptOf(const test::LoopbackHttpServer::Request& request)
{
    const auto body = Json::parse(request.body);
    return body->at("messages").back().at("content").at(0).at("text").get<std::string>();
}

mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

class SummaryServiceTest : public test::Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        setenv("no_proxy", "127.0.0.1", 1);
    }

    void TearDown() override
    {
        service.reset();
        Sandbox::TearDown();
    }

    SummaryRunLog runLog() const { return SummaryRunLog(sandbox()); }
    // The run folder of attempt `number` of a run started at the clock's time.
    fs::path runFolder(int number) const
    {
        return runLog().directory() / dayKey /
               (SummaryRunLog::runStamp(clock.now(), TimeZone::current()) + "-" + std::to_string(number));
    }

    // A drain that finds nothing pending.
    SummaryService::Drain emptyDrain()
    {
        return [this](const InstantRange&, const SummaryService::Progress& progress, std::stop_token) {
            recorder.note("drain");
            progress(0, 0);
            return DrainResult{};
        };
    }

    void makeService(std::shared_ptr<LLMCompleting> llm, SummaryService::Drain drain,
                     SummaryService::DigestSource digests = {})
    {
        if (!digests) {
            digests = [this](const DayRange& day, const SummaryService::Progress&, std::stop_token) {
                recorder.note("digests of " + day.key());
                return fixture::meetingDigests();
            };
        }
        service = std::make_unique<SummaryService>(
            db, std::move(llm), clock, std::move(drain), std::move(digests),
            [this](const DayRange& day, const SummaryService::Progress&, std::stop_token) {
                recorder.note("page digests of " + day.key());
                return fixture::pageDigests();
            },
            [this] {
                recorder.note("job");
                return job;
            },
            recorder.observer(), runLog());
    }

    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    TestClock clock{fixture::at(23, 0)};
    SummaryService::Job job{.config = LLMConfig("http://127.0.0.1:9/v1", "local-model", ""),
                            .prompt = "Summarise {{date}}.{{private}}\n\n{{log}}\n\nVoice notes: {{voice}}",
                            .thinking = false,
                            .idleThreshold = Seconds(300),
                            .userContext = "I write code.",
                            .privateRules = fixture::rules()};
    std::shared_ptr<test::FakeModelClient> model = std::make_shared<test::FakeModelClient>();
    Recorder recorder;
    std::unique_ptr<SummaryService> service;
};

TEST_F(SummaryServiceTest, drainsTheDayFirstThenStoresTheModelsSummaryAndItsRunFiles)
{
    fixture::write(*db);
    fs::create_directories((sandbox() / fixture::pendingImagePath).parent_path());
    OwnFile::replace(sandbox() / fixture::pendingImagePath, JpegEncoder::encode(Bitmap(8, 8), 0.8));
    test::LoopbackHttpServer server;
    server.respond(test::LoopbackHttpServer::answer(
        200, R"({"model":"served","choices":[{"message":{"content":"Writing the plan."},"finish_reason":"stop"}]})"));
    job.config.baseURL = server.baseURL();
    const auto client = std::make_shared<LLMClient>();
    AnalysisWorker worker(
        ScreenshotStore(db), sandbox(), client, clock,
        [&] {
            return AnalysisWorker::Job{.config = job.config,
                                       .prompt = "Describe {{window}}.",
                                       .markedPrompt = "Moment.",
                                       .markedThinking = false,
                                       .userContext = std::nullopt,
                                       .privateRules = job.privateRules};
        },
        [] {});
    makeService(client, [&](const InstantRange& range, const SummaryService::Progress& progress, std::stop_token stop) {
        recorder.note("drain");
        return worker.drainPending(range, true, progress, std::move(stop));
    });

    ASSERT_TRUE(service->summarize(fixture::day()));
    const auto end = recorder.waitForEnd();

    ASSERT_TRUE(end);
    const auto stored = SummaryStore(db).latest(dayKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(end, State::finished(dayKey, stored->id, 2)); // the failed and the unfinished marked moments
    EXPECT_THAT(recorder.states(), ElementsAre(State::analysing(dayKey, 0, 0), State::analysing(dayKey, 0, 1),
                                               State::analysing(dayKey, 1, 1), State::writing(dayKey), *end));
    EXPECT_THAT(recorder.events(),
                ElementsAre("drain", "digests of 2025-03-12", "page digests of 2025-03-12", "job"));
    // The screenshot is described before the summary is asked for, and its description is in the log.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_THAT(requests[0].body, HasSubstr("image_url"));
    const std::string prompt = promptOf(requests[1]);
    EXPECT_THAT(prompt, HasSubstr("12:30-13:00  Text Editor  \"plan.md\"\n12:40  [screen] Writing the plan.\n"));
    EXPECT_THAT(prompt, HasSubstr("[meeting] Design review\n    Agreed to ship the cache."));
    EXPECT_THAT(prompt, HasSubstr("[page] Release notes  https://news.example/release\n    What changed in 2.0."));
    EXPECT_THAT(prompt, HasSubstr("\n\nVoice notes: none\n\nTime per app:\n"));
    EXPECT_THAT(prompt, Not(HasSubstr("{{")));
    EXPECT_EQ(stored->response, "Writing the plan.");
    EXPECT_EQ(stored->model, "local-model");
    EXPECT_EQ(stored->prompt, "I write code.\n\n---\n\n" + prompt);
    EXPECT_EQ(stored->coversUntil, fixture::at(17, 30));
    EXPECT_FALSE(stored->thinking);
    EXPECT_FALSE(stored->truncated);

    EXPECT_EQ(readFile(runFolder(1) / "prompt.txt"), stored->prompt);
    EXPECT_THAT(readFile(runFolder(1) / "response.txt"), HasSubstr("Result: ok\nHTTP status: 200\n"));
    EXPECT_FALSE(fs::exists(runFolder(2)));
    // They hold the whole day in clear text.
    for (const fs::path& folder : {runLog().directory(), runLog().directory() / dayKey, runFolder(1)})
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
    EXPECT_EQ(modeOf(runFolder(1) / "prompt.txt"), 0600u);
}

TEST_F(SummaryServiceTest, triesOnceMoreWithTheShorterLogWhenTheDayDoesNotFitTheContext)
{
    fixture::write(*db);
    test::LoopbackHttpServer server;
    server.respond(test::LoopbackHttpServer::answer(
        400, R"({"error":{"code":400,"message":"the request exceeds the available context size"}})"));
    job.config.baseURL = server.baseURL();
    makeService(std::make_shared<LLMClient>(), emptyDrain());

    ASSERT_TRUE(service->summarize(fixture::day()));

    EXPECT_EQ(recorder.waitForEnd(),
              State::failed(dayKey, "HTTP 400: the request exceeds the available context size\n"
                                    "The day's log does not fit the server's context. Raise the llama.cpp context "
                                    "size (-c)."));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_THAT(promptOf(requests[0]), HasSubstr(fixture::ninetySecondSpanLine));
    EXPECT_THAT(promptOf(requests[1]), Not(HasSubstr(fixture::ninetySecondSpanLine)));
    EXPECT_THAT(promptOf(requests[1]), HasSubstr("13:31-14:00  Text Editor"));
    EXPECT_THAT(readFile(runFolder(1) / "prompt.txt"), HasSubstr(fixture::ninetySecondSpanLine));
    EXPECT_THAT(readFile(runFolder(2) / "response.txt"), HasSubstr("HTTP status: 400"));
    EXPECT_TRUE(SummaryStore(db).versions(dayKey).empty());
}

TEST_F(SummaryServiceTest, storesTheSecondAttemptWhenOnlyTheFirstDidNotFit)
{
    fixture::write(*db);
    model->script(LLMError::contextExceeded("HTTP 400: context size exceeded"));
    model->script(test::FakeModelClient::reply("A short day."));
    makeService(model, emptyDrain());

    ASSERT_TRUE(service->summarize(fixture::day()));

    ASSERT_EQ(recorder.waitForEnd()->kind, State::Kind::done);
    const auto stored = SummaryStore(db).latest(dayKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->response, "A short day.");
    EXPECT_THAT(stored->prompt, Not(HasSubstr(fixture::ninetySecondSpanLine)));
    EXPECT_EQ(readFile(runFolder(2) / "prompt.txt"), stored->prompt);
    EXPECT_TRUE(fs::exists(runFolder(1) / "response.txt"));
    EXPECT_EQ(model->callCount(), 2u);
}

TEST_F(SummaryServiceTest, keepsACutOffReplyAndTheServersModelNameWhenNoneIsConfigured)
{
    fixture::write(*db);
    job.config.model = "";
    job.thinking = true;
    job.userContext = std::nullopt;
    model->script(LLMReply("A day cut", 2500ms, "served-model", "length"));
    makeService(model, emptyDrain());

    ASSERT_TRUE(service->summarize(fixture::day()));

    ASSERT_EQ(recorder.waitForEnd()->kind, State::Kind::done);
    const auto stored = SummaryStore(db).latest(dayKey).value();
    EXPECT_TRUE(stored.truncated);
    EXPECT_TRUE(stored.thinking);
    EXPECT_EQ(stored.model, "served-model");
    EXPECT_EQ(stored.durationMs, 2500);
    const LLMRequest request = model->requests().at(0);
    EXPECT_EQ(stored.prompt, request.prompt);
    EXPECT_EQ(request.system, std::nullopt);
    EXPECT_EQ(request.maxTokens, 64000);
    EXPECT_EQ(request.temperature, 0.2);
    EXPECT_EQ(request.timeout, Seconds(900));
}

TEST_F(SummaryServiceTest, anEmptyDayEndsWithoutAModelCallAfterTheDrainAndTheDigests)
{
    makeService(model, emptyDrain());

    ASSERT_TRUE(service->summarize(fixture::day()));

    EXPECT_EQ(recorder.waitForEnd(), State::failed(dayKey, "No activity recorded"));
    EXPECT_THAT(recorder.events(),
                ElementsAre("drain", "digests of 2025-03-12", "page digests of 2025-03-12", "job"));
    EXPECT_EQ(model->callCount(), 0u);
    EXPECT_FALSE(fs::exists(runLog().directory()));
}

TEST_F(SummaryServiceTest, aDayWithOnlyANoteIsCoveredUntilItsStart)
{
    test::execute(*db, "INSERT INTO notes (created_at, updated_at, tz_offset, title, body) VALUES (" +
                     std::to_string(epochMillis(fixture::at(9, 0))) + ", 0, 3600, 'Plan', '')");
    makeService(model, emptyDrain());

    ASSERT_TRUE(service->summarize(fixture::day()));

    ASSERT_EQ(recorder.waitForEnd()->kind, State::Kind::done);
    EXPECT_EQ(SummaryStore(db).latest(dayKey)->coversUntil, fixture::day().start());
}

TEST_F(SummaryServiceTest, aServerUnreachableDuringTheDrainEndsTheRunBeforeDigestsAndModel)
{
    fixture::write(*db);
    makeService(model, [this](const InstantRange&, const SummaryService::Progress&, std::stop_token) {
        recorder.note("drain");
        return DrainResult{.skipped = 1, .stoppedWith = "Cannot connect to 127.0.0.1:8080"};
    });

    ASSERT_TRUE(service->summarize(fixture::day()));

    EXPECT_EQ(recorder.waitForEnd(), State::failed(dayKey, "Cannot connect to 127.0.0.1:8080"));
    EXPECT_THAT(recorder.events(), ElementsAre("drain"));
    EXPECT_EQ(model->callCount(), 0u);
}

TEST_F(SummaryServiceTest, endsInTheFailureOfTheStepThatFailed)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string message;
        std::size_t modelCalls;
    };
    const Case cases[] = {
        {"another model error", [this] { model->script(LLMError::transient("HTTP 500: overloaded")); },
         "HTTP 500: overloaded", 1},
        {"both attempts too long",
         [this] {
             model->script(LLMError::contextExceeded("HTTP 400: context size exceeded"));
             model->script(LLMError::contextExceeded("HTTP 400: context size still exceeded"));
         },
         "HTTP 400: context size still exceeded\n" + std::string(SummaryService::contextHint), 2},
        {"storing", [this] { test::refuseWrites(*db, "summaries", "INSERT"); },
         "Storing the summary failed: " + test::refusedWrite, 1},
        {"reading", [this] { test::execute(*db, "DROP TABLE notes"); },
         "Reading the day failed: no such table: notes", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db = AppDatabase::inMemory();
        fixture::write(*db);
        model = std::make_shared<test::FakeModelClient>();
        c.arrange();
        makeService(model, emptyDrain());

        ASSERT_TRUE(service->summarize(fixture::day()));

        EXPECT_EQ(recorder.waitForEnd(), State::failed(dayKey, c.message));
        EXPECT_EQ(model->callCount(), c.modelCalls);
        service.reset();
    }
}

TEST_F(SummaryServiceTest, aRequestWhileARunIsInProgressStartsNothing)
{
    fixture::write(*db);
    model->hold();
    makeService(model, emptyDrain());
    ASSERT_TRUE(service->summarize(fixture::day()));
    ASSERT_TRUE(model->waitUntilHeld());

    EXPECT_FALSE(service->summarize(fixture::day().next()));
    EXPECT_FALSE(service->summarize(fixture::day()));

    EXPECT_EQ(service->state(), State::writing(dayKey));
    model->release();
    ASSERT_EQ(recorder.waitForEnd()->kind, State::Kind::done);
    EXPECT_EQ(model->callCount(), 1u);
    for (const State& state : recorder.states())
        EXPECT_EQ(state.day, dayKey);
}

TEST_F(SummaryServiceTest, startsAnotherRunOnceTheLastHasEnded)
{
    fixture::write(*db);
    makeService(model, emptyDrain());
    ASSERT_TRUE(service->summarize(fixture::day()));
    ASSERT_EQ(recorder.waitForEnd()->kind, State::Kind::done);

    ASSERT_TRUE(service->summarize(fixture::day()));
    ASSERT_EQ(recorder.waitForEnd()->kind, State::Kind::done);

    EXPECT_EQ(SummaryStore(db).versions(dayKey).size(), 2u);
}

TEST_F(SummaryServiceTest, drainProgressNeverGoesBackAndCountsUntilALaterStepIsShown)
{
    fixture::write(*db);
    SummaryService::Progress drainProgress;
    makeService(
        model,
        [&](const InstantRange&, const SummaryService::Progress& progress, std::stop_token) {
            drainProgress = progress;
            progress(0, 10);
            progress(7, 10);
            progress(5, 10); // a report that arrives late
            progress(9, 10);
            return DrainResult{.analysed = 10, .stoppedWith = std::nullopt};
        },
        [&](const DayRange&, const SummaryService::Progress& progress, std::stop_token) {
            drainProgress(10, 10); // the drain's last report, late: the day still shows as analysed
            progress(0, 2);
            drainProgress(10, 11); // too late: the digests are shown
            progress(2, 2);
            return LogBuilder::Digests{};
        });

    ASSERT_TRUE(service->summarize(fixture::day()));

    const auto end = recorder.waitForEnd();
    ASSERT_TRUE(end);
    EXPECT_THAT(recorder.states(),
                ElementsAre(State::analysing(dayKey, 0, 0), State::analysing(dayKey, 0, 10),
                            State::analysing(dayKey, 7, 10), State::analysing(dayKey, 9, 10),
                            State::analysing(dayKey, 10, 10), State::digesting(dayKey, 0, 2),
                            State::digesting(dayKey, 2, 2), State::writing(dayKey), *end));
}

TEST_F(SummaryServiceTest, destroyingTheServiceStopsARunningModelCallAtOnce)
{
    fixture::write(*db);
    model->hold(); // a held call goes on by itself only after ten seconds
    makeService(model, emptyDrain());
    ASSERT_TRUE(service->summarize(fixture::day()));
    ASSERT_TRUE(model->waitUntilHeld());

    const auto before = std::chrono::steady_clock::now();
    service.reset();

    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    EXPECT_TRUE(SummaryStore(db).versions(dayKey).empty());
    EXPECT_EQ(recorder.states().back(), State::writing(dayKey));
    EXPECT_THAT(readFile(runFolder(1) / "response.txt"), HasSubstr("Result: cancelled"));
}

TEST_F(SummaryServiceTest, destroyingTheServiceStopsTheDrain)
{
    std::mutex mutex;
    std::condition_variable_any stopped;
    bool drainSawTheStop = false;
    makeService(model, [&](const InstantRange&, const SummaryService::Progress&, std::stop_token stop) {
        std::unique_lock lock(mutex);
        stopped.wait_for(lock, stop, 10s, [] { return false; });
        drainSawTheStop = stop.stop_requested();
        return DrainResult{.stoppedWith = "cancelled"};
    });
    ASSERT_TRUE(service->summarize(fixture::day()));

    const auto before = std::chrono::steady_clock::now();
    service.reset();

    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    EXPECT_TRUE(drainSawTheStop);
    EXPECT_THAT(recorder.events(), ElementsAre());
    EXPECT_EQ(recorder.states().back(), State::analysing(dayKey, 0, 0));
}

TEST(SummaryServiceJob, takesTheSummarySettings)
{
    Settings settings;
    settings.llmBaseURL = "http://localhost:8080/v1";
    settings.llmModel = "qwen";
    settings.llmAPIKey = "secret";
    settings.summaryPrompt = "Summarise {{log}}";
    settings.summaryThinking = false;
    settings.idleThresholdSeconds = 120;
    settings.userContext = " \n I write code.\n";
    settings.privateRules = fixture::rules().rules();

    const SummaryService::Job job = SummaryService::Job::fromSettings(settings);

    EXPECT_EQ(job.config, LLMConfig("http://localhost:8080/v1", "qwen", "secret"));
    EXPECT_EQ(job.prompt, "Summarise {{log}}");
    EXPECT_FALSE(job.thinking);
    EXPECT_EQ(job.idleThreshold, Seconds(120));
    EXPECT_EQ(job.userContext, "I write code.");
    EXPECT_EQ(job.privateRules.rules(), settings.privateRules);
    settings.userContext = " \n\t";
    EXPECT_EQ(SummaryService::Job::fromSettings(settings).userContext, std::nullopt);
}

} // namespace
