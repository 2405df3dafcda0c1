#include "core/search/SearchRunner.h"

#include "core/base/Json.h"
#include "core/llm/LLMClient.h"
#include "core/search/FTSRetriever.h"
#include "core/storage/AppDatabase.h"
#include "tests/core/search/SearchQueryPrinter.h"
#include "tests/core/search/SearchRecords.h"
#include "tests/support/FakeModelClient.h"
#include "tests/support/LLMPrinters.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <stop_token>
#include <thread>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Local midnight of Tuesday 2024-03-05, one hour east of UTC.
const Instant tuesday = instantFromEpochSeconds(1709596800.0 - 3600);

Instant at(int dayOffset, int hour, int minute = 0)
{
    return tuesday + Seconds(dayOffset * 86400.0 + hour * 3600.0 + minute * 60.0);
}

const TimeZone zone = TimeZone::fixed(3600);

DayRange day(int month, int dayOfMonth)
{
    return DayRange({2024, month, dayOfMonth}, 240, zone);
}

std::vector<std::int64_t> sourceIdsOf(const std::vector<SearchHit>& hits)
{
    std::vector<std::int64_t> ids;
    for (const SearchHit& hit : hits)
        ids.push_back(hit.sourceId());
    return ids;
}

// The full-text retriever that also keeps what its last ranking was asked for.
class RecordingRetriever final : public Retriever {
public:
    std::vector<SearchDoc> matches(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                                   SQLite::Database& connection) const override
    {
        return m_fts.matches(terms, range, connection);
    }

    std::vector<std::int64_t> ranked(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                                     int limit, SQLite::Database& connection) const override
    {
        std::lock_guard lock(m_mutex);
        rankedTerms = terms;
        rankedRange = range;
        return m_fts.ranked(terms, range, limit, connection);
    }

    mutable std::vector<Term> rankedTerms;
    mutable std::optional<InstantRange> rankedRange;

private:
    FTSRetriever m_fts;
    mutable std::mutex m_mutex;
};

class SearchRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        records.note(1, at(-1, 10), "Budget plan", "Anna wants the budget cut by ten percent.");
        records.note(2, at(0, 11), "Budget review", "The budget review moved to Friday.");
        records.note(3, at(-14, 9), "Budget", "Last year's budget, for reference.");
    }

    SearchRunner::Config config(std::string baseURL = "http://model.test/v1") const
    {
        return SearchRunner::Config(LLMConfig(std::move(baseURL), "configured-model", ""),
                                    std::string("I run the harbour office."),
                                    std::string(Settings::defaultSearchAnswerPrompt), false,
                                    SearchOptions(PrivateRules::none, 240, 300, zone, zone));
    }

    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    SearchRecords records{db};
    std::shared_ptr<RecordingRetriever> retriever = std::make_shared<RecordingRetriever>();
    std::shared_ptr<FakeModelClient> model = std::make_shared<FakeModelClient>();
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>(at(0, 15));
    SearchRunner runner{SearchEngine(db, {retriever}), model, clock};
};

} // namespace

TEST_F(SearchRunnerTest, answersAQuestionFromTheHitsOfTheQueryTheModelRead)
{
    const std::string question = "What did we decide about the budget yesterday?";
    EXPECT_THAT(sourceIdsOf(runner.keyword("budget", config()).hits), ElementsAre(2, 1, 3));

    model->script(FakeModelClient::reply(
        R"({"intent": "what", "people": [], "from": "2024-03-04", "to": "2024-03-04", "terms": ["budget"]})"));
    model->script(FakeModelClient::reply("Cut the budget by ten percent [1]."));
    const std::optional<SearchQuery> query = runner.parse(question, config());
    const SearchQuery expected{SearchQuery::Intent::what, {}, SearchRange(day(3, 4)), {Term("budget")}};
    EXPECT_EQ(query, expected);

    const std::optional<SearchResults> refined = runner.refined(query, config());
    ASSERT_TRUE(refined);
    ASSERT_THAT(sourceIdsOf(refined->hits), ElementsAre(1));
    const auto answered = runner.answer(question, *refined, config());
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->sources, refined->hits);
    EXPECT_EQ(std::get<SearchAnswer>(answered->result),
              (SearchAnswer{"Cut the budget by ten percent [1].", "served-model", 1500, refined->hits}));

    const std::vector<LLMRequest> requests = model->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_THAT(requests[0].prompt, HasSubstr("Today is Tuesday, 2024-03-05.\n"));
    EXPECT_THAT(requests[0].prompt, HasSubstr("\nSearch: " + question));
    EXPECT_EQ(requests[0].system, "I run the harbour office.");
    EXPECT_THAT(requests[1].prompt,
                HasSubstr("Today is Tue 5 Mar 2024.\n\nQuestion: " + question +
                          "\n\nSources:\n[1] Mon 4 Mar 10:00 · note · Budget plan\n"
                          "Anna wants the budget cut by ten percent.\n\nAnswer in a few sentences"));
    EXPECT_EQ(requests[1].system, "I run the harbour office.");
    EXPECT_EQ(requests[1].maxTokens, 3000);
    EXPECT_THAT(model->configs(), ElementsAre(config().llm, config().llm));
}

TEST_F(SearchRunnerTest, keepsTheKeywordResultsAloneWithoutAConfiguredModel)
{
    const SearchResults keywords = runner.keyword("budget", config(" \t "));
    const std::optional<SearchQuery> query = runner.parse("budget", config(" \t "));
    EXPECT_EQ(query, std::nullopt);
    EXPECT_EQ(runner.refined(query, config(" \t ")), std::nullopt);
    EXPECT_EQ(runner.answer("budget", keywords, config(" \t ")), std::nullopt);
    EXPECT_EQ(model->callCount(), 0u);
    EXPECT_THAT(sourceIdsOf(keywords.hits), ElementsAre(2, 1, 3));
}

TEST_F(SearchRunnerTest, keepsTheKeywordResultsWhenTheModelFailsToReadTheQuestion)
{
    model->script(LLMError::transient("Cannot connect to http://model.test/v1"));
    model->script(FakeModelClient::reply("Sorry, I can only chat."));
    EXPECT_EQ(runner.parse("budget yesterday", config()), std::nullopt);
    EXPECT_EQ(runner.parse("budget yesterday", config()), std::nullopt);
    EXPECT_EQ(model->callCount(), 2u);
}

TEST_F(SearchRunnerTest, refinesOnlyWithAnIntentPeopleOrARange)
{
    EXPECT_EQ(runner.refined(SearchQuery{.terms = {Term("budget")}}, config()), std::nullopt);
    EXPECT_EQ(runner.refined(std::nullopt, config()), std::nullopt);

    const SearchQuery yesterday{.range = SearchRange(day(3, 4))};
    const std::optional<SearchResults> refined = runner.refined(yesterday, config());
    ASSERT_TRUE(refined);
    EXPECT_THAT(sourceIdsOf(refined->hits), ElementsAre(1));
}

TEST_F(SearchRunnerTest, ranksSourcesByTheTermsAndThenThePeopleInTheRange)
{
    const SearchResults results{.query = SearchQuery{.intent = SearchQuery::Intent::what,
                                                     .people = {"Anna"},
                                                     .range = SearchRange(day(3, 4)),
                                                     .terms = {Term("budget")}},
                                .hits = runner.keyword("budget", config()).hits};
    EXPECT_THAT(sourceIdsOf(runner.answerSources(results)), ElementsAre(1));
    EXPECT_THAT(retriever->rankedTerms, ElementsAre(Term("budget"), Term("Anna")));
    EXPECT_EQ(retriever->rankedRange, (InstantRange{day(3, 4).start(), day(3, 4).end()}));
}

TEST_F(SearchRunnerTest, answersOnlyWhatQuestionsWithHits)
{
    const SearchResults keywords = runner.keyword("budget", config());
    SearchResults when = keywords;
    when.query.intent = SearchQuery::Intent::when;
    SearchResults noHits = keywords;
    noHits.query.intent = SearchQuery::Intent::what;
    noHits.hits.clear();
    EXPECT_EQ(runner.answer("budget", keywords, config()), std::nullopt);
    EXPECT_EQ(runner.answer("budget", when, config()), std::nullopt);
    EXPECT_EQ(runner.answer("budget", noHits, config()), std::nullopt);
    EXPECT_EQ(model->callCount(), 0u);
}

TEST_F(SearchRunnerTest, givesTheModelErrorWithTheSourcesItWasAskedFrom)
{
    SearchResults results = runner.keyword("budget", config());
    results.query.intent = SearchQuery::Intent::what;
    const LLMError down = LLMError::transient("Cannot connect to http://model.test/v1");
    model->script(down);
    const auto answered = runner.answer("budget?", results, config());
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->sources, runner.answerSources(results));
    EXPECT_EQ(std::get<LLMError>(answered->result), down);
}

TEST_F(SearchRunnerTest, reportsSourcesItCannotReadWithoutAskingTheModel)
{
    const std::vector<SearchHit> sources = runner.keyword("budget", config()).hits;
    db->write([](SQLite::Database& connection) { connection.exec("ALTER TABLE notes RENAME TO notes_gone"); });
    const SearchRunner::AnswerResult result = runner.answer("budget?", sources, config());
    EXPECT_EQ(std::get<LLMError>(result),
              LLMError::permanent("Reading the sources failed: no such table: notes"));
    EXPECT_EQ(model->callCount(), 0u);
}

TEST_F(SearchRunnerTest, namesTheConfiguredModelWhenTheReplyNamesNone)
{
    model->script(LLMReply("No idea.", std::chrono::nanoseconds(1'234'567'891), std::nullopt, "stop"));
    const SearchRunner::AnswerResult result = runner.answer("budget?", std::vector<SearchHit>{}, config());
    EXPECT_EQ(std::get<SearchAnswer>(result), (SearchAnswer{"No idea.", "configured-model", 1234, {}}));
}

TEST_F(SearchRunnerTest, readsTheDatesOfAReplyThatArrivesAfterTheDayEndedAgainstTheNewDay)
{
    clock->set(at(1, 3, 59)); // still Tuesday's day: it ends at 04:00 on Wednesday
    model->script(FakeModelClient::reply(R"({"from": "2024-03-05"})"));
    model->hold();
    std::optional<SearchQuery> query;
    std::thread search([&] { query = runner.parse("since yesterday", config()); });
    ASSERT_TRUE(model->waitUntilHeld());
    clock->advance(120);
    model->release();
    search.join();
    EXPECT_THAT(model->requests().at(0).prompt, HasSubstr("Today is Tuesday, 2024-03-05."));
    EXPECT_EQ(query, (SearchQuery{.range = SearchRange(day(3, 5), day(3, 6))}));
}

TEST_F(SearchRunnerTest, endsAModelCallWhoseStopIsRequested)
{
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_THROW(runner.parse("budget", config(), stopped.get_token()), LLMCancelled);

    std::stop_source stop;
    model->hold();
    std::thread asking([&] {
        EXPECT_THROW(runner.answer("budget?", runner.keyword("budget", config()).hits, config(), stop.get_token()),
                     LLMCancelled);
    });
    ASSERT_TRUE(model->waitUntilHeld());
    stop.request_stop();
    asking.join();
}

TEST(SearchRunnerConfig, takesTheSearchSettings)
{
    Settings settings;
    settings.llmBaseURL = "http://127.0.0.1:8080/v1";
    settings.llmModel = "harbour-model";
    settings.llmAPIKey = "key";
    settings.userContext = " \n I run the harbour office.\t\n";
    settings.searchAnswerPrompt = "Answer {{question}}.";
    settings.searchAnswerThinking = true;
    settings.dayStartMinutes = 2000;
    settings.idleThresholdSeconds = 120;
    const SearchRunner::Config config(settings, zone, zone);
    EXPECT_EQ(config.llm, LLMConfig("http://127.0.0.1:8080/v1", "harbour-model", "key"));
    EXPECT_EQ(config.userContext, "I run the harbour office.");
    EXPECT_EQ(config.answerPrompt, "Answer {{question}}.");
    EXPECT_TRUE(config.answerThinking);
    EXPECT_EQ(config.options.dayStartMinutes, 1439);
    EXPECT_EQ(config.options.idleThreshold, 120);

    settings.userContext = " \n ";
    EXPECT_EQ(SearchRunner::Config(settings, zone, zone).userContext, std::nullopt);
}

TEST_F(SearchRunnerTest, sendsTheSourcesAndTheSettingsToTheModelServer)
{
    // A proxy from the environment must not stand between the client and the loopback server.
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
    LoopbackHttpServer server;
    server.respond(LoopbackHttpServer::answer(
        200, R"({"model": "harbour-model-q4", "choices": [{"message": {"content": "Ten percent [1]."}}]})"));
    Settings settings;
    settings.llmBaseURL = server.baseURL() + "/v1";
    settings.llmModel = "harbour-model";
    settings.userContext = "I run the harbour office.";
    settings.searchAnswerPrompt = "Sources:\n{{sources}}\n\nQuestion: {{question}}";
    settings.searchAnswerThinking = true;
    const SearchRunner onServer(SearchEngine(db, {retriever}), std::make_shared<LLMClient>(), clock);
    const std::vector<SearchHit> sources = runner.refined(SearchQuery{.range = SearchRange(day(3, 4))}, config())->hits;

    const SearchRunner::AnswerResult result =
        onServer.answer("How much?", sources, SearchRunner::Config(settings, zone, zone));
    ASSERT_TRUE(std::holds_alternative<SearchAnswer>(result)) << std::get<LLMError>(result).message();
    EXPECT_EQ(std::get<SearchAnswer>(result).model, "harbour-model-q4");
    EXPECT_EQ(std::get<SearchAnswer>(result).text, "Ten percent [1].");

    const std::vector<LoopbackHttpServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/v1/chat/completions");
    const std::optional<Json::Value> body = Json::parse(requests[0].body);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->at("model"), "harbour-model");
    EXPECT_EQ(body->at("max_tokens"), 64000);
    EXPECT_EQ(body->at("temperature"), 0.2);
    EXPECT_EQ(body->at("chat_template_kwargs").at("enable_thinking"), true);
    const Json::Value& messages = body->at("messages");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].at("role"), "system");
    EXPECT_EQ(messages[0].at("content")[0].at("text"), "I run the harbour office.");
    EXPECT_EQ(messages[1].at("content")[0].at("text"),
              "Sources:\n[1] Mon 4 Mar 10:00 · note · Budget plan\nAnna wants the budget cut by ten percent.\n\n"
              "Question: How much?\n\nToday: Tue 5 Mar 2024");
}
