#include "core/search/EpochMilliseconds.h"
#include "core/search/FTSRetriever.h"
#include "core/search/KeywordParser.h"
#include "core/search/SearchCounts.h"
#include "core/search/SearchDayGroup.h"
#include "core/search/SearchEngine.h"
#include "core/storage/AppDatabase.h"
#include "tests/core/search/SearchRecords.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/Exception.h>

#include <limits>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Local midnight of Tuesday 2024-03-05, one hour east of UTC.
const Instant midnight = instantFromEpochSeconds(1709596800.0 - 3600);

Instant at(int hour, int minute = 0, int second = 0)
{
    return midnight + Seconds(hour * 3600.0 + minute * 60.0 + second);
}

const SearchRecords::Window editor{"org.gnome.TextEditor", "Text Editor", "Plan.md", std::nullopt};
const SearchRecords::Window tides{"com.google.Chrome", "Google Chrome", "Harbour tides",
                                  "https://tides.example.org/harbour"};
const SearchRecords::Window terminal{"org.gnome.Terminal", "Terminal", "make", std::nullopt};

SearchOptions optionsWith(PrivateRules rules = PrivateRules::none)
{
    return SearchOptions(std::move(rules), 240, 300, TimeZone::fixed(3600), TimeZone::fixed(3600));
}

std::vector<Term> termsOf(std::initializer_list<const char*> texts)
{
    std::vector<Term> terms;
    for (const char* text : texts)
        terms.emplace_back(text);
    return terms;
}

std::vector<SearchKind> kindsOf(const std::vector<SearchHit>& hits)
{
    std::vector<SearchKind> kinds;
    for (const SearchHit& hit : hits)
        kinds.push_back(hit.kind);
    return kinds;
}

std::vector<std::int64_t> idsOf(const std::vector<SearchHit>& hits)
{
    std::vector<std::int64_t> ids;
    for (const SearchHit& hit : hits)
        ids.push_back(hit.id);
    return ids;
}

// Ranks fixed ids whatever the terms, and matches nothing of its own.
class FixedRanking final : public Retriever {
public:
    explicit FixedRanking(std::vector<std::int64_t> ids)
        : m_ids(std::move(ids))
    {
    }

    std::vector<SearchDoc> matches(const std::vector<Term>&, const std::optional<InstantRange>&,
                                   SQLite::Database&) const override
    {
        return {};
    }

    std::vector<std::int64_t> ranked(const std::vector<Term>&, const std::optional<InstantRange>&, int,
                                     SQLite::Database&) const override
    {
        return m_ids;
    }

private:
    std::vector<std::int64_t> m_ids;
};

class SearchEngineTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    SearchRecords records{db};
    SearchEngine engine{db, {std::make_shared<FTSRetriever>()}};

    // One record of every kind on the fixture day, each mentioning the harbour.
    void recordOneOfEveryKind()
    {
        records.screenshot(1, at(9), editor);
        records.analysis(1, at(9, 0, 20), "Editing the harbour plan");
        records.screenshot(2, at(9, 10), editor, "marked", "Harbour crane");
        records.note(3, at(9, 20), "Harbour notes", "Ask about the **crane** permit");
        records.voice(4, at(9, 30), at(9, 31), "Remember the harbour dues");
        records.meeting(5, at(10), at(10, 30), "Harbour sync", "crane order");
        records.meetingDigest(5, at(10, 40), "## Harbour\nThe team agreed on the crane.");
        records.summary("2024-03-05", at(18), at(17), "A day at the harbour");
        records.span(6, at(11), at(11, 5), tides);
        records.clip(7, at(12), "com.google.Chrome", "https://port.example.org/dues", "Harbour dues",
                     "Dues rise in April");
        records.pageDigest(7, at(12, 5), "The harbour raises its dues");
    }

    std::vector<SearchHit> hits(const std::vector<Term>& terms, const SearchOptions& options = optionsWith())
    {
        return engine.hits(terms, std::nullopt, options);
    }
};

} // namespace

TEST_F(SearchEngineTest, findsARecordOfEveryKindNewestFirst)
{
    recordOneOfEveryKind();

    const auto found = hits(termsOf({"harbour"}));

    // A meeting and its digest share a start, as do a page and its digest: the later document comes first.
    EXPECT_THAT(kindsOf(found), ElementsAre(SearchKind::summary, SearchKind::pageDigest, SearchKind::page,
                                            SearchKind::span, SearchKind::digest, SearchKind::meeting,
                                            SearchKind::voice, SearchKind::note, SearchKind::marked,
                                            SearchKind::screen));
    EXPECT_EQ(SearchCounts(found).days, 1);
    EXPECT_THAT(SearchDayGroup::groups(found), ElementsAre(SearchDayGroup{"2024-03-05", found}));
}

TEST_F(SearchEngineTest, findsEachKindByAWordOnlyItsRecordHolds)
{
    recordOneOfEveryKind();
    const std::vector<std::pair<const char*, SearchKind>> cases{
        {"editing", SearchKind::screen}, {"remember", SearchKind::voice}, {"permit", SearchKind::note},
        {"agreed", SearchKind::digest},  {"day", SearchKind::summary},    {"tides", SearchKind::span},
        {"april", SearchKind::page},     {"raises", SearchKind::pageDigest}, {"sync", SearchKind::meeting},
    };
    for (const auto& [word, kind] : cases)
        EXPECT_THAT(kindsOf(hits(termsOf({word}))), ElementsAre(kind)) << word;
    EXPECT_THAT(kindsOf(hits(termsOf({"crane"}))),
                ElementsAre(SearchKind::digest, SearchKind::meeting, SearchKind::note, SearchKind::marked));
}

TEST_F(SearchEngineTest, requiresEveryTermAndFoldsCaseDiacriticsAndSharpS)
{
    records.note(1, at(9), "Straße", "Café in Zürich");
    records.note(2, at(10), "Strasse", "Bar in Bern");

    EXPECT_THAT(idsOf(hits(termsOf({"STRASSE", "zurich"}))), ElementsAre(1));
    EXPECT_THAT(idsOf(hits(termsOf({"straße"}))), ElementsAre(2, 1));
    EXPECT_THAT(idsOf(hits(termsOf({"cafe", "bern"}))), IsEmpty());
}

TEST_F(SearchEngineTest, searchesWordsThatTheFullTextSyntaxWouldMisreadLiterally)
{
    records.note(1, at(9), "Mail", "Send the e-mail and the near report with the quoted figures");
    records.note(2, at(10), "Other", "e mail here, and there");
    records.note(3, at(11), "Title", "nothing else");

    const std::vector<std::pair<std::vector<Term>, std::vector<std::int64_t>>> cases{
        {termsOf({"e-mail"}), {2, 1}},
        {termsOf({"AND"}), {2, 1}},
        {termsOf({"NEAR"}), {1}},
        {termsOf({"NEAR(e mail)"}), {}},
        {termsOf({"report*"}), {1}},
        {termsOf({"\"quoted\""}), {1}},
        {termsOf({"title:nothing"}), {}},
        {termsOf({"mail OR title"}), {}},
        {termsOf({"*"}), {}},
        {termsOf({"\""}), {}},
        {termsOf({"\"", "quoted"}), {1}},
        {termsOf({"-", "^", "(", ":"}), {}},
    };
    for (const auto& [terms, expected] : cases) {
        SCOPED_TRACE(terms.front().text);
        std::vector<SearchHit> found;
        EXPECT_NO_THROW(found = hits(terms));
        EXPECT_EQ(idsOf(found), expected);
    }
    EXPECT_EQ(FTSRetriever::matchText(termsOf({"budget review", "Straße", "say \"hi\""})),
              "\"budget review\" \"Strasse\" \"say hi\"");
}

TEST_F(SearchEngineTest, anEmptyTermListMatchesEveryDocumentOfTheRangeNewestFirst)
{
    records.note(1, at(9), "One", "");
    records.note(2, at(10), "Two", "");
    records.note(3, at(12), "Three", "");

    EXPECT_THAT(idsOf(engine.hits({}, InstantRange{at(9, 30), at(12)}, optionsWith())), ElementsAre(2));
    EXPECT_THAT(idsOf(hits({})), ElementsAre(3, 2, 1));
    EXPECT_THAT(idsOf(hits(termsOf({"!?"}))), IsEmpty()) << "terms without words match nothing";
}

TEST_F(SearchEngineTest, aRangeIncludesItsStartAndExcludesItsEnd)
{
    records.note(1, at(9), "Harbour", "");
    records.note(2, at(10), "Harbour", "");
    records.note(3, at(11), "Harbour", "");

    EXPECT_THAT(idsOf(engine.hits(termsOf({"harbour"}), InstantRange{at(10), at(11)}, optionsWith())),
                ElementsAre(2));
}

TEST_F(SearchEngineTest, privateRulesDropScreensSpansAndPagesButNeverMarkedMomentsOrNotes)
{
    records.screenshot(1, at(9), editor);
    records.analysis(1, at(9, 1), "harbour plan");
    records.screenshot(2, at(9, 5), editor, "marked", "harbour plan");
    records.screenshot(3, at(9, 10), std::nullopt);
    records.analysis(3, at(9, 11), "harbour plan without a window");
    records.span(4, at(10), at(10, 1), editor);
    records.note(5, at(10, 5), "Plan.md", "harbour plan");
    records.span(6, at(11), at(11, 1), tides);
    records.clip(7, at(12), "com.google.Chrome", "https://port.example.org/plan", "Plan", "harbour");
    records.pageDigest(7, at(12, 1), "harbour plan");

    const PrivateRules rules({PrivateRule(Uuid::random(), "org.gnome.TextEditor", std::nullopt, std::nullopt,
                                          std::nullopt),
                              PrivateRule(Uuid::random(), std::nullopt, std::nullopt, "example.org", std::nullopt)});
    EXPECT_THAT(kindsOf(hits(termsOf({"plan"}), optionsWith(rules))),
                ElementsAre(SearchKind::note, SearchKind::screen, SearchKind::marked));
    EXPECT_EQ(hits(termsOf({"plan"}), optionsWith(rules))[1].sourceId(), 3) << "a screen without a window stays";
    EXPECT_EQ(hits(termsOf({"plan"})).size(), 7u);
}

TEST_F(SearchEngineTest, spansOfOneWindowAcrossAShortIdleGapComeBackAsOneHit)
{
    records.span(1, at(9), at(9, 10), tides);
    records.span(2, at(9, 14), at(9, 20), tides); // 4 minutes away, idle threshold 5

    const auto found = hits(termsOf({"tides"}));

    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (SearchHit{.id = 2,
                                   .kind = SearchKind::span,
                                   .sourceIds = {1, 2},
                                   .docIds = {2, 1},
                                   .start = at(9),
                                   .end = at(9, 20),
                                   .tzOffset = 3600,
                                   .dayKey = "2024-03-05"}));
}

TEST_F(SearchEngineTest, spansStayApartWhenAnotherSpanStartedBetweenOrTheGapIsLong)
{
    records.span(1, at(9), at(9, 10), tides);
    records.span(2, at(9, 12), at(9, 13), terminal);
    records.span(3, at(9, 14), at(9, 20), tides);
    records.span(4, at(9, 26), at(9, 30), tides); // 6 minutes after the last

    EXPECT_THAT(idsOf(hits(termsOf({"tides"}))), ElementsAre(4, 3, 1));
}

TEST_F(SearchEngineTest, aSpanMergesAcrossAHitOfAnotherKindBetweenThem)
{
    records.span(1, at(9), at(9, 10), tides);
    records.note(1, at(9, 11), "Harbour tides", "");
    records.span(2, at(9, 12), at(9, 20), tides);

    const auto found = hits(termsOf({"tides"}));

    EXPECT_THAT(kindsOf(found), ElementsAre(SearchKind::span, SearchKind::note));
    EXPECT_THAT(found[0].sourceIds, ElementsAre(1, 2));
}

TEST_F(SearchEngineTest, spansOnTwoDaysOrStillOpenNeverMerge)
{
    // The day starts at 04:00: 03:58 belongs to the day before.
    records.span(1, at(3, 50), at(3, 58), tides);
    records.span(2, at(4, 1), at(4, 5), tides);
    records.span(3, at(9), std::nullopt, tides);
    records.span(4, at(9, 2), at(9, 5), tides);

    const auto found = hits(termsOf({"tides"}));

    EXPECT_THAT(idsOf(found), ElementsAre(4, 3, 2, 1));
    EXPECT_EQ(found[3].dayKey, "2024-03-04");
}

TEST_F(SearchEngineTest, aNewerSpanHitAbsorbsOlderClosedSpansOneAfterAnother)
{
    records.span(1, at(9), at(9, 1), tides);
    records.span(2, at(9, 2), at(9, 3), tides);
    records.span(3, at(9, 4), std::nullopt, tides);

    const auto found = hits(termsOf({"tides"}));

    ASSERT_EQ(found.size(), 1u);
    EXPECT_THAT(found[0].docIds, ElementsAre(3, 2, 1));
    EXPECT_EQ(found[0].end, std::nullopt);
    EXPECT_EQ(found[0].start, at(9));
}

TEST_F(SearchEngineTest, ranksTheGivenHitsByTheFusedRankingsOfItsRetrievers)
{
    // Note and document ids agree: each note is one document, inserted in order.
    records.note(1, at(9), "Crossing", "The ferry left late, and the crossing to the island took most of the morning");
    records.note(2, at(10), "Ferry", "ferry ferry ferry");
    records.note(3, at(11), "Timetable", "ferry timetable");
    records.note(4, at(12), "Lunch", "sandwiches");
    const auto terms = termsOf({"ferry"});

    const auto found = hits(terms);
    EXPECT_THAT(idsOf(engine.ranked(found, terms, std::nullopt, 12)), ElementsAre(2, 3, 1)) << "BM25 alone";

    // 1: 1/63 + 1/61, 3: 1/62 + 1/62, 2: 1/61.
    const SearchEngine fused(db, {std::make_shared<FTSRetriever>(), std::make_shared<FixedRanking>(
                                                                        std::vector<std::int64_t>{1, 3, 99})});
    const auto fusedHits = fused.hits(terms, std::nullopt, optionsWith());
    EXPECT_THAT(idsOf(fused.ranked(fusedHits, terms, std::nullopt, 12)), ElementsAre(1, 3, 2));
    EXPECT_THAT(idsOf(fused.ranked(fusedHits, terms, std::nullopt, 2)), ElementsAre(1, 3));
    EXPECT_THAT(idsOf(fused.ranked({fusedHits[1]}, terms, std::nullopt, 12)), ElementsAre(2))
        << "only the given hits";
    EXPECT_THAT(idsOf(fused.ranked(fusedHits, {}, std::nullopt, 2)), ElementsAre(3, 2)) << "no terms: the first";
}

TEST_F(SearchEngineTest, aMergedSpanIsRankedOnceWhicheverOfItsDocumentsComesFirst)
{
    records.span(1, at(9), at(9, 1), tides);
    records.span(2, at(9, 2), at(9, 3), tides);
    records.note(1, at(10), "Harbour tides", "");
    const auto terms = termsOf({"tides"});

    const auto found = hits(terms);
    ASSERT_EQ(found.size(), 2u);

    EXPECT_THAT(idsOf(engine.ranked(found, terms, std::nullopt, 12)), ::testing::UnorderedElementsAre(2, 3));
}

TEST_F(SearchEngineTest, aSearchFillsTheMissingTextHashesFirst)
{
    records.note(1, at(9), "Harbour", "");
    ASSERT_EQ(queryInt(*db, "SELECT count(*) FROM search_docs WHERE text_hash IS NULL"), 1);

    hits(termsOf({"harbour"}));

    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM search_docs WHERE text_hash IS NULL"), 0);
}

TEST_F(SearchEngineTest, aDatabaseErrorPassesToTheCaller)
{
    execute(*db, "DROP TABLE search_fts");

    EXPECT_THROW(hits(termsOf({"harbour"})), SQLite::Exception);
}

TEST_F(SearchEngineTest, skipsDocumentsOfAKindItDoesNotKnow)
{
    records.note(1, at(9), "Harbour", "");
    execute(*db, "INSERT INTO search_docs (kind, source_id, started_at, title, body) VALUES ('hologram', 1, 0, "
                 "'Harbour', '')");

    EXPECT_THAT(kindsOf(hits(termsOf({"harbour"}))), ElementsAre(SearchKind::note));
}

TEST(SearchDoc, placesADocumentOnTheUsersDayByItsOwnOffsetOrTheCurrentZone)
{
    const TimeZone berlin = TimeZone::named("Europe/Berlin").value();
    // 2024-01-15 02:30 UTC and 2024-07-15 02:30 UTC.
    const Instant winter = instantFromEpochSeconds(1705285800);
    const Instant summer = instantFromEpochSeconds(1721010600);
    const auto doc = [](SearchKind kind, Instant start, std::optional<std::int64_t> offset, std::int64_t source = 1) {
        return SearchDoc{.docId = 1, .kind = kind, .sourceId = source, .start = start, .tzOffset = offset};
    };

    EXPECT_EQ(doc(SearchKind::note, winter, 3600).dayKey(0, berlin), "2024-01-15");
    EXPECT_EQ(doc(SearchKind::note, winter, 3600).dayKey(240, berlin), "2024-01-14") << "03:30 is before 04:00";
    EXPECT_EQ(doc(SearchKind::note, winter, std::nullopt).dayKey(240, berlin), "2024-01-14") << "winter: 03:30";
    EXPECT_EQ(doc(SearchKind::note, summer, std::nullopt).dayKey(270, berlin), "2024-07-15") << "summer: 04:30";
    EXPECT_EQ(doc(SearchKind::note, winter, -36000).dayKey(0, berlin), "2024-01-14");
    EXPECT_EQ(doc(SearchKind::summary, summer, std::nullopt, 20240714).dayKey(240, berlin), "2024-07-14");
}

TEST(SearchHit, takesTheZoneOfItsOffsetOrTheCurrentOne)
{
    const TimeZone current = TimeZone::fixed(-7200);
    const auto zoneOf = [&](std::optional<std::int64_t> offset) {
        return SearchHit{.tzOffset = offset}.timeZone(current).offsetSeconds(instantFromEpochSeconds(0));
    };

    EXPECT_EQ(zoneOf(19800), 19800);
    EXPECT_EQ(zoneOf(std::nullopt), -7200);
    EXPECT_EQ(zoneOf(100000), -7200) << "beyond 18 hours";
}

TEST(SearchCounts, countsHitsDaysAndKindsInTheOrderOfTheKinds)
{
    const auto hit = [](SearchKind kind, const char* day) { return SearchHit{.kind = kind, .dayKey = day}; };
    const SearchCounts counts({hit(SearchKind::note, "2024-03-05"), hit(SearchKind::screen, "2024-03-05"),
                               hit(SearchKind::note, "2024-03-04")});

    EXPECT_EQ(counts.hits, 3);
    EXPECT_EQ(counts.days, 2);
    EXPECT_THAT(counts.perKind, ElementsAre(std::pair{SearchKind::screen, 1}, std::pair{SearchKind::note, 2}));
}

TEST(SearchDayGroup, cutsTheHitsIntoRunsOfOneDay)
{
    const auto hit = [](std::int64_t id, const char* day) { return SearchHit{.id = id, .dayKey = day}; };
    const auto groups = SearchDayGroup::groups({hit(1, "A"), hit(2, "A"), hit(3, "B"), hit(4, "A")});

    EXPECT_THAT(groups, ElementsAre(SearchDayGroup{"A", {hit(1, "A"), hit(2, "A")}}, SearchDayGroup{"B", {hit(3, "B")}},
                                    SearchDayGroup{"A", {hit(4, "A")}}));
}

TEST(EpochMilliseconds, roundsToWholeMillisecondsAndMapsTheOpenEndsToTheLimits)
{
    EXPECT_EQ(epochMilliseconds(instantFromEpochSeconds(1.25)), 1250);
    EXPECT_EQ(epochMilliseconds(instantFromEpochSeconds(-0.0016)), -2);
    EXPECT_EQ(epochMilliseconds(distantPast), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(epochMilliseconds(distantFuture), std::numeric_limits<std::int64_t>::max());
}

TEST(SearchOptions, takeTheRulesTheClampedDayStartAndTheIdleThresholdOfTheSettings)
{
    Settings settings;
    settings.dayStartMinutes = 2000;
    settings.idleThresholdSeconds = 120;
    settings.privateRules = {PrivateRule(Uuid::random(), "org.example.Secret", std::nullopt, std::nullopt,
                                         std::nullopt)};

    const SearchOptions options(settings, TimeZone::fixed(0), TimeZone::fixed(0));

    EXPECT_EQ(options.dayStartMinutes, 1439);
    EXPECT_EQ(options.idleThreshold, 120.0);
    EXPECT_EQ(options.rules, PrivateRules(settings.privateRules));
}
