#include "core/base/Sha256.h"
#include "core/capture/ScreenshotStore.h"
#include "core/search/SearchIndex.h"
#include "core/search/SearchKind.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/MeetingStore.h"
#include "core/tracking/SpanStore.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/ScreenshotRows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const Instant nine = instantFromEpochSeconds(1709629200); // 2024-03-05 09:00 UTC
const ForegroundState editor{"org.gnome.TextEditor", "Text Editor", "Straße plan.md", std::nullopt};

class SearchIndexTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();

    // kind, source_id, title, body of every document.
    std::vector<Row> documents()
    {
        return queryRows(*db, "SELECT kind, source_id, title, body FROM search_docs ORDER BY kind, source_id");
    }

    std::vector<Row> fullRows() { return queryRows(*db, "SELECT * FROM search_docs ORDER BY doc_id"); }

    int fillHashes() { return SearchIndex::fillHashes(*db); }

    // Notes 1 to `count`, each with a document of its own.
    void insertNotes(int count)
    {
        execute(*db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count)
                         + ") INSERT INTO notes (created_at, updated_at, tz_offset, title, body) "
                           "SELECT i, i, 0, 'Note ' || i, 'Text' FROM n");
    }

    std::int64_t insertShot(ScreenshotKind kind)
    {
        return ScreenshotStore(db).insert(smallShot(nine, editor, kind));
    }

    void analyse(std::int64_t shot, double secondsAfterNine, const std::string& response)
    {
        ScreenshotStore(db).markDone(analysisOf(shot, nine + Seconds(secondsAfterNine), response));
    }
};

} // namespace

TEST(SearchKind, storesEachKindAsItsTextAndReadsOnlyThose)
{
    for (SearchKind kind : allSearchKinds)
        EXPECT_EQ(searchKindFromText(searchKindText(kind)), kind);
    EXPECT_EQ(searchKindText(SearchKind::pageDigest), "page_digest");
    EXPECT_EQ(searchKindLabel(SearchKind::pageDigest), "page digest");
    EXPECT_EQ(searchKindFromText("Screen"), std::nullopt);
    EXPECT_EQ(searchKindFromText("page digest"), std::nullopt);
}

TEST(SearchIndexTexts, holdTheTriggersAndBackfillStatementsInOrder)
{
    std::vector<std::string> names;
    const std::string& text = SearchIndex::triggerSQL();
    for (std::size_t at = text.find("CREATE TRIGGER "); at != std::string::npos; at = text.find("CREATE TRIGGER ", at + 1))
        names.push_back(text.substr(at + 15, text.find(' ', at + 15) - at - 15));
    EXPECT_THAT(names, ElementsAre("search_screenshots_ai", "search_screenshots_au", "search_screenshots_ad",
                                   "search_analyses_ai", "search_analyses_au", "search_analyses_ad", "search_notes_ai",
                                   "search_notes_au", "search_notes_ad", "search_voice_ai", "search_voice_au",
                                   "search_voice_ad", "search_meetings_ai", "search_meetings_au", "search_meetings_ad",
                                   "search_digests_ai", "search_digests_au", "search_digests_ad", "search_summaries_ai",
                                   "search_summaries_au", "search_summaries_ad", "search_spans_ai", "search_spans_au",
                                   "search_spans_ad"));
    const std::string& backfill = SearchIndex::backfillSQL();
    EXPECT_EQ(std::count(backfill.begin(), backfill.end(), ';'), 8);
    EXPECT_TRUE(backfill.starts_with("INSERT INTO search_docs (kind, source_id, started_at, ended_at, tz_offset, "
                                     "bundle_id, window_title, url, title, body)\nSELECT 'screen', "));
}

TEST(SearchIndexHash, isTheHexadecimalSha256OfTitleUnitSeparatorAndBody)
{
    EXPECT_EQ(SearchIndex::hash("", ""), "ffe679bb831c95b67dc17819c63c5090d221aac6f4c7bf530f594ab43d21fa1e");
    EXPECT_EQ(SearchIndex::hash("a", "b"), "f04cdced9736a69da6103f08a4daaf8c485dd481217d218a1b4993c8c3968e13");
    Sha256Digest digest{};
    digest[0] = 10;
    EXPECT_TRUE(hexDigits(digest).starts_with("0a00"));
}

TEST_F(SearchIndexTest, aPeriodicScreenshotIsIndexedByItsNewestAnalysis)
{
    const auto shot = insertShot(ScreenshotKind::periodic);
    EXPECT_THAT(documents(), IsEmpty());

    analyse(shot, 10, "Writing the Straße plan");
    EXPECT_THAT(documents(), ElementsAre(Row{"screen", std::to_string(shot), "", "Writing the Strasse plan"}));
    EXPECT_THAT(queryRows(*db, "SELECT started_at, ended_at, tz_offset, bundle_id, window_title, url FROM search_docs"),
                ElementsAre(Row{"1709629200000", "NULL", "3600", "org.gnome.TextEditor", "Straße plan.md", "NULL"}));

    analyse(shot, 20, " \n\t");
    EXPECT_THAT(documents(), IsEmpty()) << "a newer blank analysis removes the document";
}

TEST_F(SearchIndexTest, aMarkedMomentIsIndexedByItsNoteAndAnalysisAndMovesWithItsKind)
{
    const auto shot = insertShot(ScreenshotKind::marked);
    ScreenshotStore(db).setNote(shot, "Check STRAẞE");
    EXPECT_THAT(documents(), ElementsAre(Row{"marked", std::to_string(shot), "Check STRASSE", ""}));

    analyse(shot, 10, "A map");
    EXPECT_THAT(documents(), ElementsAre(Row{"marked", std::to_string(shot), "Check STRASSE", "A map"}));

    execute(*db, "UPDATE screenshots SET kind = 'periodic' WHERE id = " + std::to_string(shot));
    EXPECT_THAT(documents(), ElementsAre(Row{"screen", std::to_string(shot), "", "A map"}));
}

TEST_F(SearchIndexTest, aSpanIsIndexedWhenOpenedIgnoresHeartbeatsAndTakesItsEnd)
{
    SpanStore spans(db);
    const auto span = spans.open(editor, nine, TimeZone::fixed(3600));
    EXPECT_THAT(documents(), ElementsAre(Row{"span", std::to_string(span), "Strasse plan.md", ""}));
    SearchIndex::fillHashes(*db);
    const auto beforeHeartbeat = fullRows();

    spans.heartbeat(span, nine + Seconds(30));
    EXPECT_EQ(fullRows(), beforeHeartbeat) << "a heartbeat fires no trigger: the hash would be gone";

    spans.close(span, nine + Seconds(60), EndReason::switched);
    EXPECT_THAT(queryRows(*db, "SELECT ended_at, text_hash IS NOT NULL FROM search_docs"),
                ElementsAre(Row{"1709629260000", "1"}));
}

TEST_F(SearchIndexTest, aSpanNeedsATitleOrAUrlAndItsUrlIsNotFolded)
{
    SpanStore spans(db);
    spans.open(ForegroundState{"org.gnome.Nautilus", "Files", std::nullopt, std::nullopt}, nine, TimeZone::fixed(0));
    const auto page = spans.open(ForegroundState{"com.google.Chrome", "Google Chrome", std::nullopt,
                                                 "https://example.org/straße"},
                                 nine, TimeZone::fixed(0));

    EXPECT_THAT(documents(), ElementsAre(Row{"span", std::to_string(page), "", "https://example.org/straße"}));
}

TEST_F(SearchIndexTest, aNoteFollowsItsTextAndKeepsItsHashAndFullTextRowWhileTheTextStays)
{
    execute(*db, "INSERT INTO notes (id, created_at, updated_at, tz_offset, title, body) VALUES (5, 1, 1, 0, 'Plan', "
                 "'Straße')");
    EXPECT_THAT(documents(), ElementsAre(Row{"note", "5", "Plan", "Strasse"}));
    EXPECT_EQ(fillHashes(), 1);
    const auto hashed = fullRows();
    const auto index = queryRows(*db, "SELECT id, block FROM search_fts_data ORDER BY id");
    EXPECT_EQ(hashed[0].back(), SearchIndex::hash("Plan", "Strasse"));

    execute(*db, "UPDATE notes SET title = 'Plan', body = 'Straße', updated_at = 2 WHERE id = 5");
    EXPECT_EQ(fullRows(), hashed);
    EXPECT_EQ(queryRows(*db, "SELECT id, block FROM search_fts_data ORDER BY id"), index);

    execute(*db, "UPDATE notes SET body = 'Straßen' WHERE id = 5");
    EXPECT_THAT(queryRows(*db, "SELECT doc_id, text_hash FROM search_docs"), ElementsAre(Row{hashed[0][0], "NULL"}));
    EXPECT_EQ(fillHashes(), 1);
    EXPECT_EQ(queryRows(*db, "SELECT text_hash FROM search_docs")[0][0], SearchIndex::hash("Plan", "Strassen"));
    EXPECT_EQ(fillHashes(), 0);
}

// Other writes wait for one batch of the fill at most, never for the whole of it.
TEST_F(SearchIndexTest, fillsTheHashesInShortTransactions)
{
    const int notes = 2 * SearchIndex::hashBatch + 10;
    insertNotes(notes);
    int commits = 0;
    db->write([&](SQLite::Database& connection) {
        sqlite3_commit_hook(connection.getHandle(), [](void* count) {
            ++*static_cast<int*>(count);
            return 0;
        }, &commits);
    });
    commits = 0;

    EXPECT_EQ(fillHashes(), notes);
    EXPECT_EQ(commits, 3);
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM search_docs WHERE text_hash IS NULL"), 0);
}

TEST_F(SearchIndexTest, whatABatchFilledStaysFilledWhenALaterOneFailsAndTheNextFillTakesTheRest)
{
    insertNotes(2 * SearchIndex::hashBatch);
    refuseWrites(*db, "search_docs", "UPDATE", "NEW.doc_id = (SELECT max(doc_id) FROM search_docs)");
    EXPECT_THROW(fillHashes(), SQLite::Exception);
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM search_docs WHERE text_hash IS NOT NULL"), SearchIndex::hashBatch);

    allowWrites(*db, "search_docs", "UPDATE");
    EXPECT_EQ(fillHashes(), SearchIndex::hashBatch);
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM search_docs WHERE text_hash IS NULL"), 0);
}

TEST_F(SearchIndexTest, aNoteThatTurnsBlankLosesItsDocumentAndGetsOneAgainWithText)
{
    execute(*db, "INSERT INTO notes (id, created_at, updated_at, tz_offset, title, body) VALUES (5, 1, 1, 0, 'A', '')");

    execute(*db, "UPDATE notes SET title = ' ', body = '\n\t' WHERE id = 5");
    EXPECT_THAT(documents(), IsEmpty());

    execute(*db, "UPDATE notes SET body = 'Back' WHERE id = 5");
    EXPECT_THAT(documents(), ElementsAre(Row{"note", "5", " ", "Back"}));
}

TEST_F(SearchIndexTest, aMeetingIsIndexedByTitleAndNotesAndItsLatestDigest)
{
    MeetingStore meetings(db);
    const auto meeting = meetings.insert(nine, "Planning", TimeZone::fixed(0));
    const auto id = std::to_string(meeting);
    EXPECT_THAT(documents(), ElementsAre(Row{"meeting", id, "Planning", ""}));

    const std::string digest = "INSERT INTO meeting_digests (meeting_id, created_at, model, prompt, response, thinking, "
                               "duration_ms, truncated, fingerprint) VALUES (" + id + ", ";
    execute(*db, digest + "100, 'm', 'p', 'First digest', 0, 1, 0, 'f')");
    execute(*db, digest + "200, 'm', 'p', 'Second digest', 0, 1, 0, 'f')");
    EXPECT_THAT(documents(), ElementsAre(Row{"digest", id, "", "Second digest"}, Row{"meeting", id, "Planning", ""}));

    execute(*db, "DELETE FROM meeting_digests WHERE created_at = 200");
    EXPECT_THAT(documents(), ElementsAre(Row{"digest", id, "", "First digest"}, Row{"meeting", id, "Planning", ""}));

    meetings.end(meeting, nine + Seconds(600));
    EXPECT_THAT(queryRows(*db, "SELECT kind, ended_at FROM search_docs ORDER BY kind"),
                ElementsAre(Row{"digest", "1709629800000"}, Row{"meeting", "1709629800000"}));

    execute(*db, "DELETE FROM meeting_digests; DELETE FROM meetings");
    EXPECT_THAT(documents(), IsEmpty());
}

TEST_F(SearchIndexTest, aDayIsIndexedByItsLatestSummary)
{
    const std::string summary = "INSERT INTO summaries (id, day, created_at, covers_until, model, prompt, response, "
                                "thinking, duration_ms) VALUES ";
    execute(*db, summary + "(1, '2024-03-05', 100, 5000, 'm', 'p', 'Earlier', 0, 1)");
    execute(*db, summary + "(2, '2024-03-05', 300, 7000, 'm', 'p', 'Latest', 0, 1)");
    execute(*db, summary + "(3, '2024-03-05', 300, 6000, 'm', 'p', 'Same time, higher id', 0, 1)");

    EXPECT_THAT(queryRows(*db, "SELECT kind, source_id, started_at, tz_offset, body FROM search_docs"),
                ElementsAre(Row{"summary", "20240305", "6000", "NULL", "Same time, higher id"}));

    execute(*db, "DELETE FROM summaries WHERE id = 3");
    EXPECT_THAT(documents(), ElementsAre(Row{"summary", "20240305", "", "Latest"}));
}

TEST_F(SearchIndexTest, aVoiceNoteIsIndexedByItsTranscript)
{
    execute(*db, "INSERT INTO voice_notes (id, started_at, ended_at, tz_offset, audio_path, locale, transcript, state) "
                 "VALUES (3, 1000, 2000, 0, NULL, 'en_US', '', 'transcribing')");
    EXPECT_THAT(documents(), IsEmpty());

    execute(*db, "UPDATE voice_notes SET transcript = 'Call the printer', state = 'done' WHERE id = 3");
    EXPECT_THAT(documents(), ElementsAre(Row{"voice", "3", "", "Call the printer"}));
}

TEST_F(SearchIndexTest, aClipIsIndexedAsAPageAndByItsLatestNonBlankDigest)
{
    execute(*db, "INSERT INTO web_clips (id, first_clipped_at, clipped_at, tz_offset, bundle_id, url, page_url, title, "
                 "content) VALUES (7, 1000, 1000, 3600, 'com.brave.Browser', 'https://example.org/a#b', "
                 "'https://example.org/a', 'Die Straße', 'Text über Straßen')");
    EXPECT_THAT(queryRows(*db, "SELECT kind, source_id, started_at, tz_offset, bundle_id, window_title, url, title, body "
                               "FROM search_docs"),
                ElementsAre(Row{"page", "7", "1000", "3600", "com.brave.Browser", "Die Straße",
                                "https://example.org/a#b", "Die Strasse",
                                "https://example.org/a#b\nText über Strassen"}));

    const std::string digest = "INSERT INTO page_digests (clip_id, created_at, model, prompt, response, thinking, "
                               "duration_ms, truncated, fingerprint) VALUES (7, ";
    execute(*db, digest + "2000, 'm', 'p', ' \n', 0, 1, 0, 'f')");
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM search_docs WHERE kind = 'page_digest'"), 0);
    execute(*db, digest + "3000, 'm', 'p', 'A page about streets', 0, 1, 0, 'f')");
    EXPECT_THAT(queryRows(*db, "SELECT kind, source_id, window_title, title, body FROM search_docs WHERE kind = "
                               "'page_digest'"),
                ElementsAre(Row{"page_digest", "7", "Die Straße", "", "A page about streets"}));

    fillHashes();
    const auto hashed = fullRows();
    execute(*db, "UPDATE web_clips SET clipped_at = 5000 WHERE id = 7");
    EXPECT_EQ(fullRows(), hashed);

    execute(*db, "DELETE FROM web_clips WHERE id = 7");
    EXPECT_THAT(documents(), IsEmpty());
}

TEST_F(SearchIndexTest, documentsCommitWithTheirSourceRowOrNotAtAll)
{
    int seenInsideTheWrite = -1;
    EXPECT_THROW(db->write([&](SQLite::Database& connection) {
        connection.exec("INSERT INTO focus_spans (started_at, last_seen_at, tz_offset, bundle_id, app_name, "
                        "window_title) VALUES (1, 1, 0, 'a', 'A', 'Inbox')");
        seenInsideTheWrite = connection.execAndGet("SELECT count(*) FROM search_docs").getInt();
        throw std::runtime_error("abandoned");
    }),
                 std::runtime_error);

    EXPECT_EQ(seenInsideTheWrite, 1);
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM focus_spans"), 0);
    EXPECT_THAT(documents(), IsEmpty());
}

TEST_F(SearchIndexTest, theFullTextIndexFindsFoldedTextWithoutDiacritics)
{
    SpanStore(db).open(editor, nine, TimeZone::fixed(0));
    execute(*db, "INSERT INTO notes (created_at, updated_at, tz_offset, title, body) VALUES (1, 1, 0, 'Café', '')");

    EXPECT_THAT(queryRows(*db, "SELECT d.kind FROM search_fts JOIN search_docs d ON d.doc_id = search_fts.rowid "
                               "WHERE search_fts MATCH 'strasse OR cafe' ORDER BY d.kind"),
                ElementsAre(Row{"note"}, Row{"span"}));
}

// The search reads a document's fields from search_doc_facts; every way a document is written, changed
// or removed must leave that table equal to search_docs without the texts.
TEST_F(SearchIndexTest, theDocumentFactsFollowEveryWriteOfTheDocuments)
{
    const auto facts = [this] { return queryRows(*db, "SELECT * FROM search_doc_facts ORDER BY doc_id"); };
    const auto documentFields = [this] {
        return queryRows(*db, "SELECT doc_id, kind, source_id, started_at, ended_at, tz_offset, bundle_id, "
                              "window_title, url FROM search_docs ORDER BY doc_id");
    };
    SpanStore spans(db);
    const std::function<void()> steps[] = {
        [&] { spans.open(editor, nine, TimeZone::fixed(3600)); },
        [&] { spans.close(1, nine + Seconds(60), EndReason::switched); },
        [&] { execute(*db, "UPDATE focus_spans SET window_title = 'Other.md', tz_offset = 7200 WHERE id = 1"); },
        [&] { analyse(insertShot(ScreenshotKind::periodic), 10, "A plan"); },
        [&] { execute(*db, "UPDATE screenshots SET kind = 'marked', note = 'Look' WHERE id = 1"); },
        [&] { execute(*db, "INSERT INTO notes (id, created_at, updated_at, tz_offset, title, body) "
                           "VALUES (5, 1, 1, 0, 'Plan', 'Text')"); },
        [&] { fillHashes(); },
        [&] { execute(*db, "UPDATE notes SET created_at = 9 WHERE id = 5"); },
        [&] { execute(*db, "INSERT INTO web_clips (id, first_clipped_at, clipped_at, tz_offset, bundle_id, url, "
                           "page_url, title, content) VALUES (7, 1000, 1000, 3600, 'com.brave.Browser', "
                           "'https://example.org/a', 'https://example.org/a', 'A page', 'Text')"); },
        [&] { execute(*db, "UPDATE web_clips SET url = 'https://example.org/b', first_clipped_at = 2000 WHERE id = 7"); },
        [&] { execute(*db, "DELETE FROM notes WHERE id = 5"); },
        [&] { execute(*db, "DELETE FROM web_clips WHERE id = 7"); },
        [&] { execute(*db, "UPDATE search_docs SET doc_id = 40 WHERE kind = 'span'"); },
        [&] { execute(*db, "UPDATE search_docs SET doc_id = 5000 WHERE kind = 'span'"); },
        [&] { execute(*db, "DELETE FROM focus_spans"); },
    };
    // A search stops reading at the block of ids below which no document can be newer than it keeps.
    const auto documentsNewerThanTheirBlock = [this] {
        return queryInt(*db, "SELECT count(*) FROM search_doc_facts f LEFT JOIN search_doc_ages a "
                             "ON a.block = f.doc_id >> 12 WHERE a.newest IS NULL OR a.newest < f.started_at");
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i]();
        EXPECT_EQ(facts(), documentFields()) << "after step " << i;
        EXPECT_EQ(documentsNewerThanTheirBlock(), 0) << "after step " << i;
    }
    EXPECT_EQ(facts().size(), 1u) << "the marked moment stays";
}
