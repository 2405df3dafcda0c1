#include "tests/app/overview/OverviewSearchFixture.h"

#include "app/voice/VoiceRecordingModel.h"
#include "core/llm/LLMError.h"
#include "core/storage/Sql.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Polling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>

namespace quillmere::test {
namespace {

using ::testing::HasSubstr;
using Kind = SearchAnswerState::Kind;

class OverviewSearchTest : public OverviewSearchFixture {
protected:
    // "Show 20 more", waiting for the page when it is read off the main thread.
    void showTheNextPage()
    {
        const int pages = model->search()->pages;
        model->showMoreHits();
        if (model->search()->pages == pages) {
            ASSERT_TRUE(resumeJob());
        }
    }
};

std::vector<std::int64_t> idsOf(const std::vector<SearchHit>& hits)
{
    std::vector<std::int64_t> ids;
    for (const SearchHit& hit : hits)
        ids.push_back(hit.id);
    return ids;
}

TEST_F(OverviewSearchTest, showsKeywordHitsAtOnceWithTheirTextsAndNoJobWithoutAModel)
{
    addBudgetNotes(3);
    model->setSelection(OverviewSelection::summary());
    search("  budget \n");

    ASSERT_TRUE(model->search());
    const SearchState& shown = *model->search();
    EXPECT_EQ(shown.input, "budget");
    EXPECT_EQ(shown.results.hits.size(), 3u);
    EXPECT_FALSE(shown.refining);
    EXPECT_EQ(shown.answer, SearchAnswerState::none());
    EXPECT_EQ(shown.texts.size(), 3u);
    EXPECT_EQ(shown.texts.at(shown.results.hits.front().id).source, "Budget 3");
    EXPECT_EQ(model->searchTaskCount(), 0u);
    EXPECT_FALSE(model->selection());
    EXPECT_EQ(modelClient->callCount(), 0u);
}

TEST_F(OverviewSearchTest, blankTextChangesNothingWithoutASearchAndEndsAShownOne)
{
    addBudgetNotes(1);
    model->setView(OverviewModel::DayView::apps);
    search("   ");
    EXPECT_FALSE(model->search());

    const DayRange origin = model->day();
    search("budget");
    ASSERT_TRUE(model->search());
    model->openHit(model->search()->results.hits.front());
    model->select(fixtureDay().previous());
    search(" ");
    EXPECT_FALSE(model->search());
    EXPECT_EQ(model->day(), origin);
    EXPECT_EQ(model->view(), OverviewModel::DayView::apps);
}

TEST_F(OverviewSearchTest, leavingAChainOfSearchesReturnsToWhereTheFirstBegan)
{
    addBudgetNotes(2);
    model->setView(OverviewModel::DayView::activity);
    search("budget");
    model->setView(OverviewModel::DayView::apps);
    model->select(fixtureDay().previous());
    search("line");
    model->searchFieldEscaped();

    EXPECT_FALSE(model->search());
    EXPECT_EQ(model->day(), fixtureDay());
    EXPECT_EQ(model->view(), OverviewModel::DayView::activity);
    EXPECT_EQ(model->searchText(), "line");
}

TEST_F(OverviewSearchTest, aFailedKeywordSearchShowsItsErrorAndLogsIt)
{
    LogCapture log;
    hideTable("search_docs");
    search("budget");

    ASSERT_TRUE(model->search());
    EXPECT_TRUE(model->search()->results.hits.empty());
    EXPECT_EQ(model->search()->results.query.terms.size(), 1u);
    ASSERT_TRUE(model->search()->error);
    EXPECT_THAT(*model->search()->error, HasSubstr("search_docs"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines().front(), HasSubstr("Quillmere: search failed: "));
}

// A model client that fails in a way no model error describes.
class BrokenModelClient final : public LLMCompleting {
public:
    LLMReply complete(const LLMRequest&, const LLMConfig&, std::stop_token) const override
    {
        throw std::runtime_error("the client broke");
    }
};

TEST_F(OverviewSearchTest, aRefinementThatFailsUnexpectedlyEndsWithItsErrorShown)
{
    addBudgetNotes(1);
    configureModel();
    host->modelCalls = std::make_shared<BrokenModelClient>();
    LogCapture log;
    search("budget");
    // The keyword hits come first and the model's reading after them, perhaps in the same turn.
    if (model->search()->refining) {
        ASSERT_TRUE(resumeJob());
    }

    EXPECT_FALSE(model->search()->refining);
    EXPECT_EQ(model->search()->error, "the client broke");
    EXPECT_THAT(log.lines(), ::testing::Contains("Quillmere: search failed: the client broke"));
}

TEST_F(OverviewSearchTest, aQuestionIsRefinedAndAnsweredFromItsSources)
{
    addBudgetNotes(3);
    configureModel();
    modelClient->script(FakeModelClient::reply(whatReading("budget")));
    modelClient->script(FakeModelClient::reply("The budget has three lines [1].", "served-model"));
    search("what about the budget");

    EXPECT_TRUE(model->search()->refining);
    ASSERT_TRUE(resumeJob());
    EXPECT_FALSE(model->search()->refining);
    EXPECT_EQ(model->search()->results.hits.size(), 3u);
    EXPECT_EQ(model->search()->answer, SearchAnswerState::writing(3));
    ASSERT_TRUE(resumeJob());

    const SearchAnswerState& answer = model->search()->answer;
    ASSERT_EQ(answer.kind, Kind::done);
    EXPECT_EQ(answer.answer->text, "The budget has three lines [1].");
    EXPECT_EQ(answer.answer->model, "served-model");
    EXPECT_EQ(answer.answer->sources.size(), 3u);
    for (const SearchHit& source : answer.answer->sources)
        EXPECT_TRUE(model->search()->texts.contains(source.id));
    EXPECT_EQ(modelClient->callCount(), 2u);
}

TEST_F(OverviewSearchTest, theRefinedHitsTheirTextsAndTheAnswerSourcesAreReadBeforeTheMainThreadResumes)
{
    addBudgetNotes(3);
    configureModel();
    modelClient->script(FakeModelClient::reply(whatReading("budget")));
    search("what about the budget");
    ASSERT_TRUE(waitUntil([this] { return loop.pendingCount() > 0; }));

    // Once the refinement's outcome waits for the main thread, no search can read the documents any more.
    hideTable("search_doc_facts");
    loop.runPosted();

    EXPECT_FALSE(model->search()->refining);
    EXPECT_EQ(model->search()->results.query.intent, SearchQuery::Intent::what);
    EXPECT_EQ(model->search()->texts.size(), 3u);
    EXPECT_EQ(model->search()->answer, SearchAnswerState::writing(3));
}

// A page already read is shown with its texts in one change, so that the list is built once for it.
TEST_F(OverviewSearchTest, aPageAlreadyReadIsShownWithItsTextsInOneChange)
{
    addBudgetNotes(25);
    search("budget");
    ASSERT_GE(model->search()->results.completeHitCount(), 25u);
    int changes = 0;
    QObject::connect(&*model, &OverviewModel::searchChanged, [&changes] { ++changes; });
    model->showMoreHits();

    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model->search()->pages, 2);
    const auto shown = model->search()->shownHits();
    EXPECT_EQ(shown.size(), 25u);
    for (const SearchHit& hit : shown)
        EXPECT_TRUE(model->search()->texts.contains(hit.id)) << hit.id;
}

TEST_F(OverviewSearchTest, aQuestionWhoseKeywordHitsGrewWhileTheModelReadItIsAnsweredFromSourcesReadOffTheMainThread)
{
    addBudgetNotes(100);
    configureModel();
    modelClient->script(FakeModelClient::reply(whatReading("budget")));
    modelClient->hold();
    search("what about the budget");
    ASSERT_TRUE(modelClient->waitUntilHeld());
    ASSERT_TRUE(resumeJob()) << "the counts";
    while (model->search()->results.completeHitCount() >= static_cast<std::size_t>(model->search()->limit()) + 20)
        model->showMoreHits();
    showTheNextPage();
    modelClient->release();
    ASSERT_TRUE(waitUntil([this] { return loop.pendingCount() > 0; }));

    hideTable("search_doc_facts");
    loop.runPosted();

    EXPECT_FALSE(model->search()->refining);
    EXPECT_EQ(model->search()->results.query.intent, SearchQuery::Intent::what);
    EXPECT_EQ(model->search()->answer, SearchAnswerState::writing(SearchEngine::answerSourceLimit));
}

TEST_F(OverviewSearchTest, aReadingOfTermsAloneKeepsTheKeywordHitsAndAsksNoAnswer)
{
    addBudgetNotes(2);
    configureModel();
    modelClient->script(FakeModelClient::reply(R"({"intent": null, "people": [], "terms": ["budget"]})"));
    search("budget");
    const auto keywordHits = idsOf(model->search()->results.hits);
    ASSERT_TRUE(resumeJob());

    EXPECT_FALSE(model->search()->refining);
    EXPECT_EQ(idsOf(model->search()->results.hits), keywordHits);
    EXPECT_EQ(model->search()->answer, SearchAnswerState::none());
    EXPECT_EQ(modelClient->callCount(), 1u);
}

TEST_F(OverviewSearchTest, aRefinementThatResetsPagingReplacesTheResults)
{
    addBudgetNotes(25);
    configureModel();
    modelClient->script(FakeModelClient::reply(R"({"intent": "when", "people": [], "terms": ["budget"]})"));
    search("budget");
    model->showMoreHits();
    EXPECT_EQ(model->search()->pages, 2);
    ASSERT_TRUE(resumeJob());

    EXPECT_EQ(model->search()->pages, 1);
    EXPECT_EQ(model->search()->results.query.intent, SearchQuery::Intent::when);
    EXPECT_EQ(model->search()->answer, SearchAnswerState::none());
}

TEST_F(OverviewSearchTest, aFailedAnswerKeepsItsSourcesAndSaysWhy)
{
    struct Case {
        LLMError error;
        Kind kind;
        std::string message;
    };
    const std::vector<Case> cases{
        {LLMError::transient("Cannot connect to 127.0.0.1"), Kind::offline, ""},
        {LLMError::transient("Request timed out after 120 s"), Kind::offline, ""},
        {LLMError::transient("HTTP 503"), Kind::failed, "HTTP 503"},
        {LLMError::permanent("HTTP 500: model crashed"), Kind::failed, "HTTP 500: model crashed"},
    };
    addBudgetNotes(2);
    configureModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.message());
        modelClient->script(FakeModelClient::reply(whatReading("budget")));
        modelClient->script(c.error);
        search("budget");
        ASSERT_TRUE(resumeJob());
        ASSERT_TRUE(resumeJob());
        const SearchAnswerState& answer = model->search()->answer;
        EXPECT_EQ(answer.kind, c.kind);
        EXPECT_EQ(answer.message, c.message);
        EXPECT_EQ(answer.sources.size(), 2u);
    }
}

TEST_F(OverviewSearchTest, retryingSendsTheSameSourcesUnderTheCurrentSettings)
{
    addBudgetNotes(2);
    configureModel();
    modelClient->script(FakeModelClient::reply(whatReading("budget")));
    modelClient->script(LLMError::transient("Cannot connect to 127.0.0.1"));
    modelClient->script(FakeModelClient::reply("Two lines [1][2]."));
    search("budget");
    ASSERT_TRUE(resumeJob());
    ASSERT_TRUE(resumeJob());
    const auto sources = model->search()->answer.sources;
    ASSERT_EQ(model->search()->answer.kind, Kind::offline);

    host->settings->update([](Settings& settings) { settings.llmBaseURL = "http://127.0.0.1:10"; });
    model->retryAnswer();
    EXPECT_EQ(model->search()->answer, SearchAnswerState::writing(2));
    ASSERT_TRUE(resumeJob());

    ASSERT_EQ(model->search()->answer.kind, Kind::done);
    EXPECT_EQ(model->search()->answer.answer->sources, sources);
    EXPECT_EQ(modelClient->configs().back().baseURL, "http://127.0.0.1:10");
    EXPECT_EQ(modelClient->requests()[1].prompt, modelClient->requests()[2].prompt);
    const std::size_t jobs = model->searchTaskCount();
    model->retryAnswer(); // a finished answer is final: no further job
    EXPECT_EQ(model->searchTaskCount(), jobs);
    EXPECT_EQ(model->search()->answer.kind, Kind::done);
}

TEST_F(OverviewSearchTest, anAnswerThatCameBackBeforeANewSearchIsNotShownInIt)
{
    addBudgetNotes(2);
    configureModel();
    modelClient->script(FakeModelClient::reply(whatReading("budget")));
    modelClient->script(FakeModelClient::reply("Too late [1]."));
    search("budget");
    ASSERT_TRUE(resumeJob());
    // The answer is back and waits for the main loop when the next search starts.
    ASSERT_TRUE(waitUntil([this] { return loop.pendingCount() > 0; }));
    host->settings->update([](Settings& settings) { settings.llmBaseURL = ""; });
    search("line");
    loop.runPending();

    ASSERT_TRUE(model->search());
    EXPECT_EQ(model->search()->input, "line");
    EXPECT_EQ(model->search()->answer, SearchAnswerState::none());
}

TEST_F(OverviewSearchTest, anAnswerArrivingAfterAnotherSearchBeganIsNotShown)
{
    addBudgetNotes(2);
    configureModel();
    modelClient->script(FakeModelClient::reply(whatReading("budget")));
    modelClient->script(FakeModelClient::reply("Too late [1]."));
    search("budget");
    ASSERT_TRUE(waitUntil([this] { return loop.pendingCount() > 0; }));
    modelClient->hold();
    loop.runPending(); // the refinement resumes and starts the answer, which the client holds
    ASSERT_TRUE(modelClient->waitUntilHeld());

    host->settings->update([](Settings& settings) { settings.llmBaseURL = ""; });
    search("line");
    modelClient->release();
    waitUntil([this] { return loop.pendingCount() > 0; }, Seconds(0.2));
    loop.runPending();

    EXPECT_EQ(model->search()->input, "line");
    EXPECT_EQ(model->search()->answer, SearchAnswerState::none());
}

TEST_F(OverviewSearchTest, escWhileTheAnswerIsWrittenDropsItAndReturnsToTheDay)
{
    addBudgetNotes(2);
    configureModel();
    modelClient->script(FakeModelClient::reply(whatReading("budget")));
    modelClient->script(FakeModelClient::reply("Dropped [1]."));
    model->setView(OverviewModel::DayView::activity);
    search("budget");
    ASSERT_TRUE(waitUntil([this] { return loop.pendingCount() > 0; }));
    modelClient->hold();
    loop.runPending();
    ASSERT_TRUE(modelClient->waitUntilHeld());

    model->searchFieldEscaped();
    EXPECT_EQ(model->searchTaskCount(), 0u);
    modelClient->release();
    waitUntil([this] { return loop.pendingCount() > 0; }, Seconds(0.2));
    loop.runPending();

    EXPECT_FALSE(model->search());
    EXPECT_EQ(model->view(), OverviewModel::DayView::activity);
    EXPECT_EQ(model->searchText(), "budget");
}

TEST_F(OverviewSearchTest, showingMoreFetchesOnlyTheTextsNotLoadedYet)
{
    addBudgetNotes(45);
    search("budget");
    ASSERT_EQ(model->search()->results.hits.size(), 45u);
    EXPECT_EQ(model->search()->texts.size(), 20u);
    // Texts read again would show the new bodies.
    execute(*host->db, "UPDATE notes SET body = 'budget rewritten'");

    model->showMoreHits();
    const SearchState& shown = *model->search();
    EXPECT_EQ(shown.texts.size(), 40u);
    EXPECT_EQ(shown.texts.at(shown.results.hits[0].id).text, "budget line 45");
    EXPECT_EQ(shown.texts.at(shown.results.hits[19].id).text, "budget line 26");
    EXPECT_EQ(shown.texts.at(shown.results.hits[20].id).text, "budget rewritten");
    EXPECT_FALSE(shown.texts.contains(shown.results.hits[40].id));
}

TEST_F(OverviewSearchTest, theKeywordSearchRunsOffTheMainThreadAndShowsNothingUntilItIsBack)
{
    addBudgetNotes(3);
    startSearch("budget");

    ASSERT_TRUE(model->search());
    EXPECT_TRUE(model->search()->searching);
    EXPECT_TRUE(model->search()->results.hits.empty());
    ASSERT_TRUE(resumeJob());
    EXPECT_FALSE(model->search()->searching);
    EXPECT_EQ(model->search()->results.hitCount(), 3);
}

TEST_F(OverviewSearchTest, keywordHitsThatANewerSearchOrEscReplacedAreDropped)
{
    addBudgetNotes(3);
    startSearch("budget");
    startSearch("line 2");
    ASSERT_TRUE(waitUntil([this] { return loop.pendingCount() >= 2; }));
    loop.runPending();
    ASSERT_TRUE(model->search());
    EXPECT_EQ(model->search()->input, "line 2");
    EXPECT_EQ(model->search()->results.hitCount(), 1);

    startSearch("budget");
    model->searchFieldEscaped();
    ASSERT_TRUE(waitUntil([this] { return loop.pendingCount() > 0; }));
    loop.runPending();
    EXPECT_FALSE(model->search());
}

TEST_F(OverviewSearchTest, showingMoreReadsTheNextHitsOffTheMainThreadInOrder)
{
    addBudgetNotes(100);
    search("budget");
    ASSERT_TRUE(model->search()->results.paging) << "a hundred hits are not read at once";
    ASSERT_TRUE(resumeJob()) << "their count";
    while (model->search()->results.completeHitCount() >= static_cast<std::size_t>(model->search()->limit()) + 20)
        model->showMoreHits();
    const int pages = model->search()->pages;

    model->showMoreHits();
    EXPECT_EQ(model->search()->pages, pages) << "the page grows once it is read";
    ASSERT_TRUE(resumeJob());
    const SearchState& shown = *model->search();
    EXPECT_EQ(shown.pages, pages + 1);
    const auto hits = shown.results.shownHits(shown.pages);
    ASSERT_EQ(hits.size(), static_cast<std::size_t>(shown.limit()));
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(shown.texts.at(hits[i].id).source, "Budget " + std::to_string(100 - i));
    }
}

TEST_F(OverviewSearchTest, aLongHitListShowsItsFirstPageAndThenItsCountsWhichReadingOnKeeps)
{
    addBudgetNotes(100);
    startSearch("budget");
    ASSERT_TRUE(resumeJob());
    ASSERT_TRUE(model->search()->results.paging);
    EXPECT_EQ(model->search()->results.shownHits(1).size(), 20u);
    EXPECT_FALSE(model->search()->results.counts()) << "the page is shown before every hit is counted";
    EXPECT_TRUE(model->search()->results.hasMore(1));

    ASSERT_TRUE(resumeJob());
    const auto counts = model->search()->results.counts();
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->hits, 100);
    EXPECT_EQ(counts->days, 1);

    for (int page = 2; page <= 5; ++page)
        showTheNextPage();
    EXPECT_FALSE(model->search()->results.paging) << "five pages read every hit";
    EXPECT_EQ(model->search()->results.counts(), counts);
}

TEST_F(OverviewSearchTest, countsThatComeWhileTheNextPageIsReadStay)
{
    addBudgetNotes(100);
    startSearch("budget");
    ASSERT_TRUE(resumeJob());
    // The pages already read show at once; the next one is read off the main thread beside the count.
    while (model->search()->results.completeHitCount() >= static_cast<std::size_t>(model->search()->limit()) + 20)
        model->showMoreHits();
    const int pages = model->search()->pages;
    model->showMoreHits();
    ASSERT_TRUE(waitUntil([this] { return loop.pendingCount() >= 2; }));
    loop.runPending();

    EXPECT_EQ(model->search()->pages, pages + 1);
    ASSERT_TRUE(model->search()->results.counts());
    EXPECT_EQ(model->search()->results.counts()->hits, 100);
}

TEST_F(OverviewSearchTest, openingAHitShowsItsDayAndSelectsIt)
{
    const auto ids = addBudgetNotes(1);
    model->select(fixtureDay().previous());
    search("budget");
    model->openHit(model->search()->results.hits.front());

    EXPECT_EQ(model->day(), fixtureDay());
    EXPECT_EQ(model->selection(), OverviewSelection::note(ids.front()));
    EXPECT_EQ(model->searchSelectionKey(), "hit|" + std::to_string(model->search()->results.hits.front().id));
    EXPECT_TRUE(model->search());
}

TEST_F(OverviewSearchTest, aCitedSourceOpensOnlyForANumberTheAnswerHas)
{
    addBudgetNotes(3);
    configureModel();
    modelClient->script(FakeModelClient::reply(whatReading("budget")));
    modelClient->script(FakeModelClient::reply("See [2]."));
    search("budget");
    model->openSource(1); // no answer yet
    EXPECT_FALSE(model->selection());
    ASSERT_TRUE(resumeJob());
    ASSERT_TRUE(resumeJob());

    for (const std::int64_t number : {0, 4, -1})
        model->openSource(number);
    EXPECT_FALSE(model->selection());
    model->openSource(2);
    const SearchHit source = model->search()->answer.answer->sources[1];
    EXPECT_EQ(model->selection(), OverviewSelection::note(source.sourceId()));
    EXPECT_EQ(model->searchSelectionKey(), "hit|" + std::to_string(source.id));
}

TEST_F(OverviewSearchTest, showInDayEndsTheSearchInTheHitsDayWithItsTimeMarked)
{
    addBudgetNotes(1);
    model->setView(OverviewModel::DayView::apps);
    model->select(fixtureDay().previous());
    search("budget");
    model->openHit(model->search()->results.hits.front());
    model->showInDay();

    EXPECT_FALSE(model->search());
    EXPECT_EQ(model->day(), fixtureDay());
    EXPECT_EQ(model->view(), OverviewModel::DayView::activity);
    ASSERT_TRUE(model->selection());
    EXPECT_EQ(model->selection()->kind, OverviewSelection::Kind::note);
    EXPECT_EQ(model->selectedTime(), at(14, 1));
}

TEST_F(OverviewSearchTest, pickingAnotherDayEndsTheSearchThere)
{
    addBudgetNotes(1);
    search("budget");
    model->show(fixtureDay().previous());
    EXPECT_FALSE(model->search());
    EXPECT_EQ(model->day(), fixtureDay().previous());
}

TEST_F(OverviewSearchTest, aDictatedSearchReplacesTheTypedTextAndRunsWhenAsked)
{
    addBudgetNotes(1);
    model->setSearchText("typed words");
    VoiceRecordingModel dictation(at(17, 0), {"en_US", "de_DE"}, loop);
    model->beginSearchDictation(&dictation);
    EXPECT_EQ(model->searchFieldText(), "typed words");
    dictation.setTranscript({"budget", " lin"});
    EXPECT_EQ(model->searchFieldText(), "budget lin");
    model->searchFieldEdited("typing meanwhile");
    EXPECT_EQ(model->searchText(), "typed words");

    const int token = model->searchFocusToken();
    model->endSearchDictation(std::string("budget"), true);
    EXPECT_FALSE(model->searchDictation());
    EXPECT_EQ(model->searchText(), "budget");
    EXPECT_EQ(model->searchFocusToken(), token + 1);
    ASSERT_TRUE(model->search());
    EXPECT_EQ(model->search()->input, "budget");
}

TEST_F(OverviewSearchTest, aDictationWithoutTextBringsBackTheTypedTextAndDoesNotSearch)
{
    model->setSearchText("typed words");
    VoiceRecordingModel dictation(at(17, 0), {"en_US", "de_DE"}, loop);
    model->beginSearchDictation(&dictation);
    model->endSearchDictation(std::string(), true);
    EXPECT_EQ(model->searchText(), "typed words");
    EXPECT_EQ(model->searchFieldText(), "typed words");
    EXPECT_FALSE(model->search());
}

TEST_F(OverviewSearchTest, theFieldsKeysStopADictationBeforeTheyTouchTheSearch)
{
    addBudgetNotes(1);
    std::vector<std::pair<bool, bool>> stops;
    model->setSearchDictationControl({[&stops](bool keep, bool submit) { stops.emplace_back(keep, submit); }, {}});
    search("budget");
    VoiceRecordingModel dictation(at(17, 0), {"en_US", "de_DE"}, loop);
    model->beginSearchDictation(&dictation);

    model->searchFieldEscaped();
    EXPECT_TRUE(model->search()); // only the dictation stops
    model->searchFieldSubmitted();
    model->endSearch(true);
    EXPECT_EQ(stops, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}, {false, false}}));
    EXPECT_FALSE(model->search());
}

TEST_F(OverviewSearchTest, theClearButtonEmptiesTheTextAndEndsTheSearch)
{
    addBudgetNotes(1);
    search("budget");
    model->searchFieldCleared();
    EXPECT_EQ(model->searchText(), "");
    EXPECT_FALSE(model->search());
    model->setSelection(OverviewSelection::summary());
    model->searchFieldEscaped();
    EXPECT_FALSE(model->selection());
}

TEST_F(OverviewSearchTest, withoutADatabaseASearchChangesNothing)
{
    addBudgetNotes(1);
    search("budget");
    const SearchState shown = *model->search();
    host->db.reset();
    search("line");
    EXPECT_EQ(model->search(), shown);
    model->retryAnswer();
    model->showMoreHits();
    EXPECT_EQ(model->search()->texts, shown.texts);
}

TEST_F(OverviewSearchTest, eachKindOfHitOpensItsRecordForTheInspector)
{
    // The fixture day's release notes are a clip, a browser span and screenshots; the design review is
    // a meeting.
    addBudgetNotes(1);
    addSummary("2025-03-12", at(18, 0), "Planned the budget.");
    model->load();
    std::set<SearchKind> seen;
    for (const std::string text : {"release", "design review", "plan", "budget"}) {
        search(text);
        ASSERT_TRUE(model->search());
        for (const SearchHit& hit : model->search()->results.hits) {
            SCOPED_TRACE(text + " " + std::string(searchKindText(hit.kind)));
            seen.insert(hit.kind);
            model->openHit(hit);
            const auto& selection = model->selection();
            switch (hit.kind) {
            case SearchKind::screen:
            case SearchKind::marked:
                EXPECT_EQ(selection, OverviewSelection::screenshot(hit.sourceId()));
                break;
            case SearchKind::note:
                EXPECT_EQ(selection, OverviewSelection::note(hit.sourceId()));
                break;
            case SearchKind::meeting:
            case SearchKind::digest:
                EXPECT_EQ(selection, OverviewSelection::meeting(hit.sourceId()));
                break;
            case SearchKind::page:
            case SearchKind::pageDigest:
                EXPECT_EQ(selection, OverviewSelection::clip(hit.sourceId()));
                break;
            case SearchKind::summary:
                EXPECT_EQ(selection, OverviewSelection::summary());
                break;
            case SearchKind::voice:
                EXPECT_FALSE(selection);
                break;
            case SearchKind::span: {
                ASSERT_TRUE(selection);
                ASSERT_EQ(selection->kind, OverviewSelection::Kind::span);
                ASSERT_TRUE(model->aggregator());
                const auto& merged = model->aggregator()->merged();
                const auto entry = std::find_if(merged.begin(), merged.end(),
                                                [&](const MergedSpan& span) { return span.id() == selection->id; });
                ASSERT_NE(entry, merged.end());
                EXPECT_THAT(entry->spanIds, ::testing::Contains(hit.sourceId()));
                break;
            }
            }
            EXPECT_EQ(model->searchSelectionKey(), "hit|" + std::to_string(hit.id));
        }
    }
    EXPECT_EQ(seen, (std::set<SearchKind>{SearchKind::screen, SearchKind::marked, SearchKind::note, SearchKind::meeting,
                                          SearchKind::summary, SearchKind::span, SearchKind::page}));
}

TEST_F(OverviewSearchTest, aHitWithAMalformedDayChangesNothing)
{
    addBudgetNotes(1);
    search("budget");
    SearchHit hit = model->search()->results.hits.front();
    hit.dayKey = "12-2025";
    model->openHit(hit);
    EXPECT_FALSE(model->selection());
    EXPECT_FALSE(model->searchSelectionKey());
}

TEST_F(OverviewSearchTest, theWindowGoingAwayStopsADictationWithoutItsText)
{
    std::vector<std::pair<bool, bool>> stops;
    model->setSearchDictationControl({[&stops](bool keep, bool submit) { stops.emplace_back(keep, submit); }, {}});
    model->windowDidDisappear();
    VoiceRecordingModel dictation(at(17, 0), {"en_US", "de_DE"}, loop);
    model->beginSearchDictation(&dictation);
    model->windowDidDisappear();
    EXPECT_EQ(stops, (std::vector<std::pair<bool, bool>>{{false, false}}));
}

TEST_F(OverviewSearchTest, showInDayPicksThePageAndTimeOfTheSelectedItem)
{
    model->load();
    const DayData day = *model->data();
    const Clip clip = model->clips().front();
    const DayMeeting meeting = day.meetings.front();
    const MergedSpan chrome = *std::find_if(model->aggregator()->merged().begin(), model->aggregator()->merged().end(),
                                            [](const MergedSpan& span) { return span.state.bundleId == "com.google.Chrome"; });

    Contact call;
    call.person = "Ana";
    call.channel = Contact::Channel::call;
    call.start = meeting.start;
    call.end = meeting.end;
    call.dayKey = fixtureDay().key();
    call.meetingId = meeting.id;
    Contact chat = call;
    chat.channel = Contact::Channel::chat;
    chat.meetingId.reset();
    chat.spanIds = {chrome.spanIds.back()};

    struct Case {
        std::function<void()> open;
        OverviewSelection selection;
        OverviewModel::DayView view;
        Instant time;
    };
    const std::vector<Case> cases{
        {[&] { model->openContact(call); }, OverviewSelection::meeting(meeting.id), OverviewModel::DayView::activity,
         meeting.start},
        {[&] { model->openContact(chat); }, OverviewSelection::span(chrome.id()), OverviewModel::DayView::activity,
         chrome.start},
        {[&] { model->setSelection(OverviewSelection::clip(clip.id)); }, OverviewSelection::clip(clip.id),
         OverviewModel::DayView::summary, clip.firstClippedAt},
    };
    for (const Case& c : cases) {
        search("release");
        c.open();
        model->showInDay();
        EXPECT_FALSE(model->search());
        EXPECT_EQ(model->selection(), c.selection);
        EXPECT_EQ(model->view(), c.view);
        EXPECT_EQ(model->selectedTime(), c.time);
    }
}

} // namespace
} // namespace quillmere::test
