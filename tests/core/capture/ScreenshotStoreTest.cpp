#include "core/capture/ScreenshotStore.h"
#include "core/settings/PrivateRules.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/ScreenshotRows.h"

#include <SQLiteCpp/Exception.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const Instant ten = instantFromEpochSeconds(1709632800); // 2024-03-05 10:00 UTC
const ForegroundState browser{"com.google.Chrome", "Google Chrome", "Docs", "https://example.org"};

NewScreenshot shotAt(Instant takenAt, ScreenshotKind kind = ScreenshotKind::periodic)
{
    return NewScreenshot{.takenAt = takenAt,
                         .tzOffset = 3600,
                         .displayId = 2,
                         .path = "shots/2024-03-05/11-00-00.jpg",
                         .width = 1280,
                         .height = 800,
                         .window = browser,
                         .kind = kind,
                         .scope = kind == ScreenshotKind::marked ? ScreenshotScope::window : ScreenshotScope::display};
}

class ScreenshotStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    ScreenshotStore store{db};

    std::optional<std::int64_t> nextDueId(Instant at, const std::optional<InstantRange>& in = std::nullopt)
    {
        const auto due = store.nextDue(at, in);
        return due ? std::optional(due->id) : std::nullopt;
    }
};

} // namespace

TEST_F(ScreenshotStoreTest, insertsAPendingPeriodicShotAndReadsItBack)
{
    const auto id = store.insert(shotAt(ten));

    EXPECT_EQ(store.get(id), (Screenshot{.id = id,
                                         .takenAt = ten,
                                         .tzOffset = 3600,
                                         .displayId = 2,
                                         .path = "shots/2024-03-05/11-00-00.jpg",
                                         .width = 1280,
                                         .height = 800,
                                         .window = browser,
                                         .status = ScreenshotStatus::pending,
                                         .attempts = 0,
                                         .nextAttemptAt = std::nullopt,
                                         .lastError = std::nullopt,
                                         .kind = ScreenshotKind::periodic,
                                         .note = std::nullopt,
                                         .scope = ScreenshotScope::display}));
    EXPECT_EQ(store.get(id + 1), std::nullopt);
}

TEST_F(ScreenshotStoreTest, writesWindowColumnsOnlyForWhatTheWindowHas)
{
    NewScreenshot noWindow = shotAt(ten);
    noWindow.window.reset();
    NewScreenshot untitled = shotAt(ten);
    untitled.window = ForegroundState{"org.gnome.Nautilus", "Files", std::nullopt, std::nullopt};
    store.insert(noWindow);
    store.insert(untitled);

    EXPECT_THAT(queryRows(*db, "SELECT bundle_id, app_name, window_title, url FROM screenshots ORDER BY id"),
                ElementsAre(Row{"NULL", "NULL", "NULL", "NULL"}, Row{"org.gnome.Nautilus", "Files", "NULL", "NULL"}));
    EXPECT_EQ(store.all().at(0).window, std::nullopt);
    EXPECT_EQ(store.all().at(1).window, untitled.window);
}

TEST_F(ScreenshotStoreTest, aMarkedMomentWaitsForItsNoteBeforeItIsDue)
{
    const auto id = store.insert(shotAt(ten, ScreenshotKind::marked));
    EXPECT_EQ(store.get(id)->status, ScreenshotStatus::awaitingNote);
    EXPECT_EQ(nextDueId(ten + Seconds(60)), std::nullopt);

    store.setNote(id, "  Check the figures\n");

    EXPECT_EQ(nextDueId(ten + Seconds(60)), id);
    EXPECT_EQ(store.get(id)->note, "Check the figures");
}

TEST_F(ScreenshotStoreTest, releasesEveryMomentStillAwaitingItsNote)
{
    store.insert(shotAt(ten, ScreenshotKind::marked));
    store.insert(shotAt(ten, ScreenshotKind::marked));
    store.insert(shotAt(ten));

    EXPECT_EQ(store.releaseAwaitingNote(), 2);
    EXPECT_EQ(store.counts(), (ScreenshotStore::Counts{.pending = 3, .failed = 0}));
}

TEST_F(ScreenshotStoreTest, aBlankNoteIsStoredAsNoneAndOnlyAwaitingMomentsTakeOne)
{
    const auto awaiting = store.insert(shotAt(ten, ScreenshotKind::marked));
    const auto periodic = store.insert(shotAt(ten));

    store.setNote(awaiting, " \n ");
    store.setNote(periodic, "Ignored");

    EXPECT_THAT(queryRows(*db, "SELECT note, status FROM screenshots ORDER BY id"),
                ElementsAre(Row{"NULL", "pending"}, Row{"NULL", "pending"}));
}

TEST_F(ScreenshotStoreTest, servesMarkedMomentsFirstThenTheOldestThenTheLowestId)
{
    const auto periodic = store.insert(shotAt(ten));
    const auto marked = store.insert(shotAt(ten + Seconds(300), ScreenshotKind::marked));
    const auto twin = store.insert(shotAt(ten));
    store.releaseAwaitingNote();
    const Instant later = ten + Seconds(3600);

    EXPECT_EQ(nextDueId(later), marked);
    store.markDone(analysisOf(marked, later, "A chart"));
    EXPECT_EQ(nextDueId(later), periodic);
    store.markDone(analysisOf(periodic, later, "Mail"));
    EXPECT_EQ(nextDueId(later), twin);
}

TEST_F(ScreenshotStoreTest, aRowInBackOffIsDueFromItsNextAttemptOn)
{
    const auto id = store.insert(shotAt(ten));
    store.reschedule(id, ten + Seconds(30), "The server did not answer");

    const struct {
        Instant at;
        bool due;
    } cases[] = {{ten + Seconds(29.999), false}, {ten + Seconds(30), true}, {ten + Seconds(31), true}};
    for (const auto& each : cases)
        EXPECT_EQ(nextDueId(each.at).has_value(), each.due) << epochMillis(each.at);
}

TEST_F(ScreenshotStoreTest, limitsTheNextDueRowToARange)
{
    store.insert(shotAt(ten - Seconds(1)));
    const auto inside = store.insert(shotAt(ten + Seconds(60)));
    store.insert(shotAt(ten + Seconds(3600)));

    EXPECT_EQ(nextDueId(ten + Seconds(7200), InstantRange{ten, ten + Seconds(3600)}), inside);
    EXPECT_EQ(nextDueId(ten + Seconds(7200), InstantRange{ten + Seconds(61), ten + Seconds(3600)}), std::nullopt);
}

TEST_F(ScreenshotStoreTest, recordsEachOutcomeOfAnAnalysisAttempt)
{
    const auto id = store.insert(shotAt(ten));

    store.reschedule(id, ten + Seconds(30), "timed out");
    EXPECT_THAT(queryRows(*db, "SELECT status, attempts, next_attempt_at, last_error FROM screenshots"),
                ElementsAre(Row{"pending", "1", "1709632830000", "timed out"}));
    store.markFailed(id, "The model refused the image");
    EXPECT_THAT(queryRows(*db, "SELECT status, attempts, next_attempt_at, last_error FROM screenshots"),
                ElementsAre(Row{"failed", "2", "NULL", "The model refused the image"}));
    store.markSkipped(id);
    EXPECT_THAT(queryRows(*db, "SELECT status, attempts, next_attempt_at, last_error FROM screenshots"),
                ElementsAre(Row{"skipped", "2", "NULL", "NULL"}));
}

TEST_F(ScreenshotStoreTest, markingDoneStoresTheAnalysisAndKeepsTheAttempts)
{
    const auto id = store.insert(shotAt(ten));
    store.reschedule(id, ten + Seconds(30), "timed out");

    const auto first = store.markDone(analysisOf(id, ten + Seconds(40), "Reading mail"));
    const auto second = store.markDone(analysisOf(id, ten + Seconds(50), "Writing a reply"));

    EXPECT_NE(first, second);
    EXPECT_THAT(queryRows(*db, "SELECT status, attempts, next_attempt_at, last_error FROM screenshots"),
                ElementsAre(Row{"done", "1", "NULL", "NULL"}));
    EXPECT_THAT(store.analyses(id), ElementsAre(analysisOf(id, ten + Seconds(40), "Reading mail"),
                                                analysisOf(id, ten + Seconds(50), "Writing a reply")));
}

TEST_F(ScreenshotStoreTest, anAnalysisOfAMissingScreenshotStoresNothing)
{
    EXPECT_THROW(store.markDone(analysisOf(42, ten, "Nothing")), SQLite::Exception);
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM analyses"), 0);
}

TEST_F(ScreenshotStoreTest, updatingANoteQueuesAMarkedMomentAgainWhileItsImageExists)
{
    const auto periodic = store.insert(shotAt(ten));
    const auto withImage = store.insert(shotAt(ten, ScreenshotKind::marked));
    const auto withoutImage = store.insert(shotAt(ten, ScreenshotKind::marked));
    for (auto id : {periodic, withImage, withoutImage}) {
        store.setNote(id, "First");
        store.markDone(analysisOf(id, ten, "Described"));
    }
    store.clearPath(withoutImage, [](const std::string&) { return true; });
    store.reschedule(withImage, ten, "kept until the note changes");

    for (auto id : {periodic, withImage, withoutImage})
        store.updateNote(id, " Second ");

    EXPECT_THAT(queryRows(*db, "SELECT note, status, attempts, next_attempt_at, last_error FROM screenshots ORDER BY id"),
                ElementsAre(Row{"NULL", "done", "0", "NULL", "NULL"}, Row{"Second", "pending", "0", "NULL", "NULL"},
                            Row{"Second", "done", "0", "NULL", "NULL"}));
}

// A moment's note kept at a quit lands only on that moment: its id may name another row by now.
TEST_F(ScreenshotStoreTest, aNoteStoredOnceLandsOnlyOnItsMomentAndOnlyWhenItChangesTheNote)
{
    // The rows, in a fresh database: 1 a moment with its note, analysed; 2 a moment awaiting its note;
    // 3 a periodic shot; 4 a moment with its note whose image is gone.
    const auto rowsIn = [](const std::shared_ptr<AppDatabase>& database) {
        ScreenshotStore shots(database);
        const auto marked = [](Instant at, const std::string& path) {
            NewScreenshot shot = shotAt(at, ScreenshotKind::marked);
            shot.path = path;
            return shot;
        };
        const auto withNote = shots.insert(marked(ten, "marked/a.jpg"));
        shots.setNote(withNote, "First");
        shots.markDone(analysisOf(withNote, ten, "Described"));
        shots.insert(marked(ten + Seconds(60), "marked/b.jpg"));
        auto periodic = shotAt(ten + Seconds(120));
        periodic.path = "shots/c.jpg";
        shots.markDone(analysisOf(shots.insert(periodic), ten, "Described"));
        const auto imageGone = shots.insert(marked(ten + Seconds(180), "marked/d.jpg"));
        shots.setNote(imageGone, "First");
        shots.markDone(analysisOf(imageGone, ten, "Described"));
        shots.clearPath(imageGone, [](const std::string&) { return true; });
    };
    const std::string rows = "SELECT id, ifnull(note, 'NULL'), status FROM screenshots ORDER BY id";
    const std::vector<Row> before{{"1", "First", "done"}, {"2", "NULL", "awaiting_note"}, {"3", "NULL", "done"},
                                  {"4", "First", "done"}};

    struct Case {
        const char* name;
        std::optional<std::int64_t> id;
        Instant takenAt;
        std::optional<std::string> path;
        const char* note;
        std::optional<Row> changed; // the row afterwards; none: nothing changes
    };
    const Case cases[] = {
        {"awaiting its note, by its id", 2, ten + Seconds(60), "marked/b.jpg", " Found it ", Row{"2", "Found it", "pending"}},
        {"awaiting its note, by its picture before its row was known", std::nullopt, ten + Seconds(60), "marked/b.jpg",
         "Found it", Row{"2", "Found it", "pending"}},
        {"holding another note", 1, ten, "marked/a.jpg", "Second", Row{"1", "Second", "pending"}},
        {"holding this note already", 1, ten, "marked/a.jpg", " First ", std::nullopt},
        {"its id now names another moment", 1, ten + Seconds(30), "marked/x.jpg", "Mine", std::nullopt},
        {"its id now names another moment taken at the same time", 1, ten, "marked/x.jpg", "Mine", std::nullopt},
        {"its picture is no marked moment", 3, ten + Seconds(120), "shots/c.jpg", "Mine", std::nullopt},
        {"its image went since", 4, ten + Seconds(180), "marked/d.jpg", "Later", Row{"4", "Later", "done"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto database = AppDatabase::inMemory();
        rowsIn(database);
        ASSERT_EQ(queryRows(*database, rows), before);

        const bool changed = database->write([&](SQLite::Database& connection) {
            return ScreenshotStore::writeNoteOnce(connection, c.id, c.takenAt, c.path, c.note);
        });
        auto expected = before;
        for (Row& row : expected)
            if (c.changed && row[0] == c.changed->at(0))
                row = *c.changed;
        EXPECT_EQ(changed, c.changed.has_value());
        EXPECT_EQ(queryRows(*database, rows), expected);
    }
}

TEST_F(ScreenshotStoreTest, retriesOnlyFailedRowsWhoseImageStillExists)
{
    const auto kept = store.insert(shotAt(ten));
    auto gone = shotAt(ten);
    gone.path = "shots/gone.jpg";
    const auto missing = store.insert(gone);
    store.markFailed(kept, "refused");
    store.markFailed(missing, "refused");

    EXPECT_EQ(store.retryFailed([](const std::string&) { return false; }), 0);
    EXPECT_EQ(store.retryFailed([](const std::string& path) { return path != "shots/gone.jpg"; }), 1);

    EXPECT_EQ(store.get(kept)->status, ScreenshotStatus::pending);
    EXPECT_EQ(store.get(kept)->attempts, 0);
    EXPECT_EQ(store.get(missing)->status, ScreenshotStatus::failed);
}

TEST_F(ScreenshotStoreTest, requeuesSkippedShotsWithImagesThatTheRulesNoLongerKeep)
{
    const auto skippedAs = [&](std::optional<ForegroundState> window) {
        auto shot = shotAt(ten);
        shot.window = std::move(window);
        const auto id = store.insert(shot);
        store.reschedule(id, ten + Seconds(60), "offline");
        store.markSkipped(id);
        return id;
    };
    const auto stillPrivate = skippedAs(browser);
    const auto nowAllowed = skippedAs(ForegroundState{"org.gnome.Terminal", "Terminal", "~", std::nullopt});
    const auto withoutWindow = skippedAs(std::nullopt);
    const auto imageGone = skippedAs(ForegroundState{"org.gnome.Terminal", "Terminal", "~", std::nullopt});
    store.clearPath(imageGone, [](const std::string&) { return true; });
    const auto failed = store.insert(shotAt(ten));
    store.markFailed(failed, "refused");
    const PrivateRules keeping({PrivateRule(Uuid::random(), std::nullopt, std::nullopt, "example.org", std::nullopt)});

    EXPECT_EQ(store.requeueSkipped(keeping), 2);

    EXPECT_EQ(store.get(stillPrivate)->status, ScreenshotStatus::skipped);
    EXPECT_EQ(store.get(imageGone)->status, ScreenshotStatus::skipped);
    EXPECT_EQ(store.get(failed)->status, ScreenshotStatus::failed);
    for (const auto id : {nowAllowed, withoutWindow}) {
        const auto shot = store.get(id);
        EXPECT_EQ(shot->status, ScreenshotStatus::pending);
        EXPECT_EQ(shot->attempts, 0);
    }

    EXPECT_EQ(store.requeueSkipped(PrivateRules::none), 1);
    EXPECT_EQ(store.get(stillPrivate)->status, ScreenshotStatus::pending);
    EXPECT_EQ(store.get(imageGone)->status, ScreenshotStatus::skipped);
}

TEST_F(ScreenshotStoreTest, clearingTheBackOffKeepsAttemptsAndErrors)
{
    const auto a = store.insert(shotAt(ten));
    const auto b = store.insert(shotAt(ten));
    store.reschedule(a, ten + Seconds(60), "offline");
    store.reschedule(b, ten + Seconds(30), "offline");
    EXPECT_EQ(store.earliestNextAttempt(), ten + Seconds(30));

    store.clearBackoff();

    EXPECT_EQ(store.earliestNextAttempt(), std::nullopt);
    EXPECT_THAT(queryRows(*db, "SELECT attempts, last_error FROM screenshots"),
                ElementsAre(Row{"1", "offline"}, Row{"1", "offline"}));
}

TEST_F(ScreenshotStoreTest, theEarliestNextAttemptLooksOnlyAtPendingRows)
{
    const auto pending = store.insert(shotAt(ten));
    const auto failed = store.insert(shotAt(ten));
    store.insert(shotAt(ten));
    store.markFailed(failed, "refused");
    store.reschedule(failed, ten + Seconds(10), "offline"); // leaves the status: a failed row with a time
    EXPECT_EQ(store.earliestNextAttempt(), std::nullopt);

    store.reschedule(pending, ten + Seconds(90), "offline");
    EXPECT_EQ(store.earliestNextAttempt(), ten + Seconds(90));
}

TEST_F(ScreenshotStoreTest, forgetsTheImageOfADoneOrSkippedRowOnceItIsGone)
{
    const auto pending = store.insert(shotAt(ten));
    const auto failed = store.insert(shotAt(ten));
    const auto done = store.insert(shotAt(ten));
    const auto skipped = store.insert(shotAt(ten));
    store.markFailed(failed, "refused");
    store.markDone(analysisOf(done, ten, "Mail"));
    store.markSkipped(skipped);
    std::vector<std::string> removed;
    const auto remove = [&](const std::string& path) {
        removed.push_back(path);
        return true;
    };

    EXPECT_FALSE(store.clearPath(pending, remove));
    EXPECT_FALSE(store.clearPath(failed, remove));
    EXPECT_TRUE(store.clearPath(done, remove));
    EXPECT_FALSE(store.clearPath(done, remove));
    EXPECT_TRUE(store.clearPath(skipped, remove));
    EXPECT_EQ(store.get(done)->path, std::nullopt);
    EXPECT_THAT(removed, ElementsAre("shots/2024-03-05/11-00-00.jpg", "shots/2024-03-05/11-00-00.jpg"));
}

TEST_F(ScreenshotStoreTest, keepsThePathWhenTheImageCouldNotBeRemoved)
{
    const auto done = store.insert(shotAt(ten));
    store.markDone(analysisOf(done, ten, "Mail"));

    EXPECT_FALSE(store.clearPath(done, [](const std::string&) { return false; }));
    EXPECT_EQ(store.get(done)->path, "shots/2024-03-05/11-00-00.jpg");
}

TEST_F(ScreenshotStoreTest, clearsManyPathsAtOnceSkippingRowsNotDoneAndImagesNotRemoved)
{
    const auto pending = store.insert(shotAt(ten));
    const auto done = store.insert(shotAt(ten));
    const auto kept = store.insert(shotAt(ten));
    const auto skipped = store.insert(shotAt(ten));
    store.markDone(analysisOf(done, ten, "Mail"));
    store.markDone(analysisOf(kept, ten, "Mail"));
    store.markSkipped(skipped);
    std::vector<std::int64_t> asked;

    const auto cleared = store.clearPaths({pending, done, kept, skipped}, [&](std::int64_t id, const std::string&) {
        asked.push_back(id);
        return id != kept;
    });

    EXPECT_THAT(cleared, ElementsAre(done, skipped));
    EXPECT_THAT(asked, ElementsAre(done, kept, skipped));
    EXPECT_EQ(store.get(kept)->path, "shots/2024-03-05/11-00-00.jpg");
    EXPECT_EQ(store.get(pending)->path, "shots/2024-03-05/11-00-00.jpg");
}

TEST_F(ScreenshotStoreTest, countsAndListsPendingRowsOfARange)
{
    store.insert(shotAt(ten - Seconds(1)));
    const auto first = store.insert(shotAt(ten + Seconds(120)));
    const auto second = store.insert(shotAt(ten));
    const auto failed = store.insert(shotAt(ten));
    store.markFailed(failed, "refused");
    const InstantRange hour{ten, ten + Seconds(3600)};

    EXPECT_EQ(store.counts(), (ScreenshotStore::Counts{.pending = 3, .failed = 1}));
    EXPECT_EQ(store.pendingCount(hour), 2);
    EXPECT_THAT(store.pendingIds(hour), ElementsAre(second, first));
}

TEST_F(ScreenshotStoreTest, listsDoneAndSkippedShotsOfAKindWithImagesTakenBeforeAnInstant)
{
    const auto done = store.insert(shotAt(ten));
    const auto skipped = store.insert(shotAt(ten - Seconds(60)));
    const auto tooLate = store.insert(shotAt(ten + Seconds(60)));
    store.insert(shotAt(ten));
    const auto marked = store.insert(shotAt(ten, ScreenshotKind::marked));
    store.markDone(analysisOf(done, ten, "Mail"));
    store.markSkipped(skipped);
    store.markDone(analysisOf(tooLate, ten, "Mail"));
    store.setNote(marked, "Moment");
    store.markDone(analysisOf(marked, ten, "Moment"));

    std::vector<std::int64_t> ids;
    for (const Screenshot& shot : store.doneWithImages(ScreenshotKind::periodic, ten + Seconds(60)))
        ids.push_back(shot.id);
    EXPECT_THAT(ids, ElementsAre(skipped, done));
    EXPECT_EQ(store.doneWithImages(ScreenshotKind::marked, ten + Seconds(60)).size(), 1u);
}

TEST_F(ScreenshotStoreTest, decodesUnexpectedStoredValuesLeniently)
{
    execute(*db, R"sql(
INSERT INTO screenshots (id, taken_at, tz_offset, display_id, width, height, bundle_id, app_name, status, kind, scope)
VALUES (1, 0, 0, 4294967295, 1, 1, NULL, 'Orphan name', 'queued', 'MARKED', NULL),
       (2, 0, 0, 1, 1, 1, 'org.example.Tool', NULL, 'awaiting_note', 'marked', 'screen');
)sql");

    const Screenshot first = store.get(1).value();
    EXPECT_EQ(first.displayId, 4294967295u);
    EXPECT_EQ(first.window, std::nullopt);
    EXPECT_EQ(first.status, ScreenshotStatus::pending);
    EXPECT_EQ(first.kind, ScreenshotKind::periodic);
    EXPECT_EQ(first.scope, std::nullopt);
    const Screenshot second = store.get(2).value();
    EXPECT_EQ(second.window, (ForegroundState{"org.example.Tool", "org.example.Tool", std::nullopt, std::nullopt}));
    EXPECT_EQ(second.status, ScreenshotStatus::awaitingNote);
    EXPECT_EQ(second.kind, ScreenshotKind::marked);
    EXPECT_EQ(second.scope, std::nullopt);
}
