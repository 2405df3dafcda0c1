#include "core/search/FTSRetriever.h"
#include "core/search/SearchEngine.h"
#include "core/search/SearchHitText.h"
#include "core/storage/AppDatabase.h"
#include "tests/core/search/SearchRecords.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillmere {

void PrintTo(const SearchHitText& text, std::ostream* out)
{
    *out << '{' << text.source << " | " << text.text << '}';
}

} // namespace quillmere

using namespace quillmere;
using namespace quillmere::test;

namespace {

const Instant nine = instantFromEpochSeconds(1709625600); // 2024-03-05 09:00 at +1 h

const SearchRecords::Window editor{"org.gnome.TextEditor", "Text Editor", "Plan.md", std::nullopt};

class SearchHitTextTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    SearchRecords records{db};
    SearchEngine engine{db, {std::make_shared<FTSRetriever>()}};

    std::optional<SearchHitText> textOf(SearchKind kind, std::int64_t sourceId, const std::string& dayKey = "")
    {
        const SearchHit hit{.id = 1, .kind = kind, .sourceIds = {sourceId}, .docIds = {1}, .dayKey = dayKey};
        return db->read([&](SQLite::Database& connection) { return SearchEngine::hitText(hit, connection); });
    }
};

} // namespace

TEST(StripMarkdown, removesHeadingMarkersBoldMarkersAndBackticksOnly)
{
    EXPECT_EQ(stripMarkdown("## Plan\n**Ship** the `beta`"), "Plan\nShip the beta");
    EXPECT_EQ(stripMarkdown("   ### Three blanks\n    #### Four blanks"), "Three blanks\n    #### Four blanks");
    EXPECT_EQ(stripMarkdown("*one* _two_ __three__ - [link](https://x) > quote #tag"),
              "*one* _two_ three - [link](https://x) > quote #tag");
}

TEST_F(SearchHitTextTest, aScreenshotShowsItsWindowAndItsNewestAnalysis)
{
    records.screenshot(1, nine, editor);
    EXPECT_EQ(textOf(SearchKind::screen, 1), (SearchHitText{"Text Editor — Plan.md", ""}));

    records.analysis(1, nine + Seconds(10), "First");
    records.analysis(1, nine + Seconds(20), "**Newest** as stored");
    EXPECT_EQ(textOf(SearchKind::screen, 1), (SearchHitText{"Text Editor — Plan.md", "**Newest** as stored"}));

    records.screenshot(2, nine, SearchRecords::Window{"org.gnome.Nautilus", "Files", "", std::nullopt});
    EXPECT_EQ(textOf(SearchKind::screen, 2), (SearchHitText{"Files", ""}));
    records.screenshot(3, nine, std::nullopt);
    EXPECT_EQ(textOf(SearchKind::screen, 3), (SearchHitText{"", ""}));
}

TEST_F(SearchHitTextTest, aMarkedMomentShowsItsTrimmedNoteAndItsAnalysis)
{
    records.screenshot(1, nine, editor, "marked", "  Call back\n");
    EXPECT_EQ(textOf(SearchKind::marked, 1), (SearchHitText{"Text Editor — Plan.md", "Call back"}));

    records.analysis(1, nine, "A map");
    EXPECT_EQ(textOf(SearchKind::marked, 1), (SearchHitText{"Text Editor — Plan.md", "Call back — A map"}));

    records.screenshot(2, nine, editor, "marked");
    EXPECT_EQ(textOf(SearchKind::marked, 2), (SearchHitText{"Text Editor — Plan.md", ""})) << "a record, not none";
}

TEST_F(SearchHitTextTest, aNoteShowsItsDisplayTitleAndItsBodyOrElseItsTitle)
{
    records.note(1, nine, "", "\n  First   line\nSecond line with **bold**");
    EXPECT_EQ(textOf(SearchKind::note, 1), (SearchHitText{"First line", "First   line\nSecond line with bold"}));

    records.note(2, nine, "## **Plan**", " \n ");
    EXPECT_EQ(textOf(SearchKind::note, 2), (SearchHitText{"## **Plan**", "Plan"}));
}

TEST_F(SearchHitTextTest, aMeetingShowsItsTitleAndNotesAndItsDigestTheNewestResponse)
{
    records.meeting(1, nine, nine + Seconds(600), "Weekly sync", "  - [ ] **Order** the crane\n");
    records.meeting(2, nine, nine + Seconds(600), "Retro", "");
    EXPECT_EQ(textOf(SearchKind::meeting, 1), (SearchHitText{"Weekly sync", "- [ ] Order the crane"}));
    EXPECT_EQ(textOf(SearchKind::meeting, 2), (SearchHitText{"Retro", "Retro"}));
    EXPECT_EQ(textOf(SearchKind::digest, 1), std::nullopt) << "no digest yet";

    records.meetingDigest(1, nine + Seconds(700), "Old");
    records.meetingDigest(1, nine + Seconds(800), "## Decisions\nBuy the `crane`");
    EXPECT_EQ(textOf(SearchKind::digest, 1), (SearchHitText{"Weekly sync", "Decisions\nBuy the crane"}));
}

TEST_F(SearchHitTextTest, aSummaryShowsTheNewestSummaryOfItsDay)
{
    EXPECT_EQ(textOf(SearchKind::summary, 20240305, "2024-03-05"), std::nullopt);

    records.summary("2024-03-05", nine, nine, "Older");
    records.summary("2024-03-05", nine + Seconds(60), nine, "**Newer**");
    records.summary("2024-03-06", nine + Seconds(120), nine, "Next day");
    EXPECT_EQ(textOf(SearchKind::summary, 20240305, "2024-03-05"), (SearchHitText{"Day summary", "Newer"}));
}

TEST_F(SearchHitTextTest, aSpanShowsItsWindowAndPage)
{
    records.span(1, nine, nine + Seconds(60), SearchRecords::Window{"com.google.Chrome", "Google Chrome", "",
                                                                       "https://tides.example.org/"});
    records.span(2, nine, nine + Seconds(60),
                 SearchRecords::Window{"com.google.Chrome", "Google Chrome", "Tides", "https://tides.example.org/"});

    EXPECT_EQ(textOf(SearchKind::span, 1), (SearchHitText{"Google Chrome", "https://tides.example.org/"}));
    EXPECT_EQ(textOf(SearchKind::span, 2),
              (SearchHitText{"Google Chrome — Tides", "Tides · https://tides.example.org/"}));
}

TEST_F(SearchHitTextTest, aPageShowsItsTitleContentAndNewestDigest)
{
    records.clip(1, nine, "com.brave.Browser", "https://port.example.org/dues", "Harbour dues", "# Dues\nRise `soon`");
    EXPECT_EQ(textOf(SearchKind::page, 1), (SearchHitText{"Harbour dues", "Dues\nRise soon"}));
    EXPECT_EQ(textOf(SearchKind::pageDigest, 1), std::nullopt);

    records.pageDigest(1, nine, "**The** digest");
    EXPECT_EQ(textOf(SearchKind::pageDigest, 1), (SearchHitText{"Harbour dues", "The digest"}));
}

TEST_F(SearchHitTextTest, aVoiceNoteShowsItsTranscriptUntilItIsDeleted)
{
    records.voice(1, nine, nine + Seconds(30), "Remember the **dues**");
    records.voice(2, nine, nine + Seconds(30), "Second");
    const SearchHit first{.id = 10, .kind = SearchKind::voice, .sourceIds = {1}, .docIds = {10}};
    const SearchHit second{.id = 11, .kind = SearchKind::voice, .sourceIds = {2}, .docIds = {11}};
    execute(*db, "DELETE FROM voice_notes WHERE id = 2");

    const auto texts = engine.texts({first, second});

    EXPECT_EQ(texts, (std::map<std::int64_t, SearchHitText>{{10, {"Voice note", "Remember the **dues**"}}}));
}

TEST_F(SearchHitTextTest, aMergedSpanShowsItsOldestSpan)
{
    records.span(1, nine, nine + Seconds(60), SearchRecords::Window{"a", "Old", "First", std::nullopt});
    records.span(2, nine, nine + Seconds(60), SearchRecords::Window{"a", "New", "First", std::nullopt});
    const SearchHit merged{.id = 2, .kind = SearchKind::span, .sourceIds = {1, 2}, .docIds = {2, 1}};

    EXPECT_EQ(engine.texts({merged}).at(2).source, "Old — First");
}
