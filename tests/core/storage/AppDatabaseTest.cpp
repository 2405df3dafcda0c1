#include "core/base/TimeZone.h"
#include "core/notes/ClipIntake.h"
#include "core/search/SearchIndex.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/Migrator.h"
#include "core/tracking/SpanStore.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/ForeignWrite.h"
#include "tests/support/Sandbox.h"
#include "tests/support/UnqueuedTime.h"

#include <SQLiteCpp/Exception.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <thread>
#include <utility>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using namespace std::chrono_literals;

namespace {

const std::vector<std::string> allMigrations{"v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8",
                                             "v9", "v10", "v11", "v12", "v13", "v14", "v15", "v16", "v17", "v18", "v19"};

// What the application hands in when it opens the database.
void fillHashes(AppDatabase& db)
{
    SearchIndex::fillHashes(db);
}

std::vector<std::string> applied(AppDatabase& db)
{
    return db.read([](SQLite::Database& connection) { return Migrator::applied(connection); });
}

std::vector<Row> columnsOf(AppDatabase& db, const std::string& table)
{
    return queryRows(db, "SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info('" + table + "')");
}

mode_t permissions(const std::filesystem::path& file)
{
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status.st_mode & 0777;
}

AppDatabase::WriteWait waiting(std::chrono::milliseconds timeout, bool untilStopped = false,
                               std::optional<std::thread::id> impatientThread = std::nullopt,
                               std::chrono::milliseconds impatientTimeout = std::chrono::milliseconds(50))
{
    AppDatabase::WriteWait wait;
    wait.timeout = timeout;
    wait.untilStopped = untilStopped;
    wait.impatientThread = impatientThread;
    wait.impatientTimeout = impatientTimeout;
    return wait;
}

const ForegroundState editor{"org.gnome.TextEditor", "Text Editor", "plan.md", std::nullopt};

int busyCode(const std::function<void()>& write)
{
    try {
        write();
    } catch (const SQLite::Exception& error) {
        return error.getErrorCode();
    }
    return SQLITE_OK;
}

class AppDatabaseTest : public Sandbox {};

} // namespace

TEST_F(AppDatabaseTest, createsAPrivateDatabaseWithEveryMigrationAndItsLogBeside)
{
    auto db = AppDatabase::open(sandbox());

    EXPECT_EQ(applied(*db), allMigrations);
    EXPECT_THAT(queryRows(*db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'search_fts_%' "
                               "ORDER BY name"),
                ElementsAre(Row{"analyses"}, Row{"focus_spans"}, Row{"meeting_digests"}, Row{"meetings"},
                            Row{"notes"}, Row{"page_digests"}, Row{"schema_migrations"}, Row{"screenshots"},
                            Row{"search_doc_ages"}, Row{"search_doc_facts"}, Row{"search_docs"}, Row{"search_fts"},
                            Row{"stored_kept_writes"}, Row{"summaries"},
                            Row{"voice_notes"},
                            Row{"web_clips"}));
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), 3 + 24 + 6 + 3 + 2);
    EXPECT_EQ(permissions(sandbox() / "quillmere.db"), 0600u);
    EXPECT_EQ(permissions(sandbox() / "quillmere.db-wal"), 0600u);
}

TEST_F(AppDatabaseTest, putsColumnsAddedByLaterMigrationsAfterTheFirstOnes)
{
    auto db = AppDatabase::inMemory();

    const auto screenshots = columnsOf(*db, "screenshots");
    ASSERT_EQ(screenshots.size(), 18u);
    EXPECT_EQ(screenshots[15], (Row{"kind", "TEXT", "1", "'periodic'"}));
    EXPECT_EQ(screenshots[16], (Row{"note", "TEXT", "0", "NULL"}));
    EXPECT_EQ(screenshots[17], (Row{"scope", "TEXT", "0", "NULL"}));
    EXPECT_EQ(columnsOf(*db, "summaries").back(), (Row{"truncated", "INTEGER", "1", "0"}));
    EXPECT_EQ(columnsOf(*db, "voice_notes")[4], (Row{"audio_path", "TEXT", "0", "NULL"}));
}

TEST_F(AppDatabaseTest, failsWithCannotOpenInAFolderThatDoesNotExist)
{
    try {
        AppDatabase::open(sandbox() / "missing");
        FAIL() << "opened a database in a missing folder";
    } catch (const SQLite::Exception& error) {
        EXPECT_EQ(error.getErrorCode(), SQLITE_CANTOPEN);
    }
}

TEST_F(AppDatabaseTest, migratesAVersion6DatabaseInPlaceKeepingEveryRow)
{
    std::filesystem::copy_file(std::filesystem::path(QUILLMERE_TEST_DATA_DIR) / "quillmere-v6.db",
                               sandbox() / "quillmere.db");

    auto db = AppDatabase::open(sandbox(), fillHashes);

    EXPECT_EQ(applied(*db), allMigrations);
    EXPECT_THAT(queryRows(*db, "SELECT * FROM voice_notes ORDER BY id"),
                ElementsAre(Row{"4", "1709636400000", "1709636460000", "3600", "voice/2024-03-05/11-00-00.m4a",
                                "en_US", "Call the printer.", "done", "1", "NULL"},
                            Row{"9", "1709637000000", "1709637030000", "3600", "voice/2024-03-05/11-10-00.m4a",
                                "de_DE", "", "failed", "0", "no speech"}));
    execute(*db, "UPDATE voice_notes SET audio_path = NULL WHERE id = 4");
    EXPECT_THAT(queryRows(*db, "SELECT id, kind, scope FROM screenshots ORDER BY id"),
                ElementsAre(Row{"1", "periodic", "display"}, Row{"2", "periodic", "display"},
                            Row{"3", "marked", "NULL"}));
    EXPECT_THAT(queryRows(*db, "SELECT id, truncated FROM summaries ORDER BY id"),
                ElementsAre(Row{"1", "0"}, Row{"2", "0"}, Row{"3", "0"}));
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM focus_spans"), 3);
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM analyses"), 3);
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM meetings"), 1);
    // Blank texts, a shot without analysis and a span without title or URL have no document.
    EXPECT_THAT(queryRows(*db, "SELECT kind, source_id, started_at, title, body FROM search_docs ORDER BY kind, "
                               "source_id"),
                ElementsAre(Row{"marked", "3", "1709629700000", "Check the release date", "Release notes of version 2."},
                            Row{"meeting", "1", "1709632800000", "Planning", "- [ ] send the agenda"},
                            Row{"screen", "1", "1709629260000", "", "Editing the plan for the Strasse project."},
                            Row{"span", "1", "1709629200000", "Strasse plan.md", ""},
                            Row{"span", "3", "1709629800000", "Release notes", "https://example.org/notes"},
                            Row{"summary", "20240305", "1709659000000", "", "Second summary."},
                            Row{"voice", "4", "1709636400000", "", "Call the printer."}));
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM search_docs WHERE text_hash IS NULL"), 0);
    EXPECT_THAT(queryRows(*db, "SELECT d.kind, d.source_id FROM search_fts f JOIN search_docs d ON d.doc_id = f.rowid "
                               "WHERE search_fts MATCH 'strasse' ORDER BY d.kind"),
                ElementsAre(Row{"screen", "1"}, Row{"span", "1"}));
    // The fields the search reads without the texts: copied for the documents there were, kept for new ones.
    const auto facts = [&] { return queryRows(*db, "SELECT * FROM search_doc_facts ORDER BY doc_id"); };
    const auto documentFields = [&] {
        return queryRows(*db, "SELECT doc_id, kind, source_id, started_at, ended_at, tz_offset, bundle_id, "
                              "window_title, url FROM search_docs ORDER BY doc_id");
    };
    EXPECT_EQ(facts().size(), 7u);
    EXPECT_EQ(facts(), documentFields());
    // How new the documents of each block of ids are, from the documents there were.
    EXPECT_THAT(queryRows(*db, "SELECT * FROM search_doc_ages"), ElementsAre(Row{"0", "1709659000000"}));
    execute(*db, "INSERT INTO notes (id, created_at, updated_at, tz_offset, title, body) VALUES (8, 1, 1, 0, 'A', 'B')");
    execute(*db, "DELETE FROM voice_notes WHERE id = 4");
    EXPECT_EQ(facts().size(), 7u);
    EXPECT_EQ(facts(), documentFields());
}

TEST_F(AppDatabaseTest, reopeningAppliesNothingAndRunsTheWorkHandedIn)
{
    {
        auto db = AppDatabase::open(sandbox());
        SpanStore(db).open(editor, instantFromEpochSeconds(1000), TimeZone::fixed(0));
        execute(*db, "UPDATE search_docs SET text_hash = NULL");
    }

    auto db = AppDatabase::open(sandbox(), fillHashes);

    EXPECT_EQ(applied(*db), allMigrations);
    EXPECT_THAT(queryRows(*db, "SELECT text_hash FROM search_docs"), ElementsAre(Row{SearchIndex::hash("plan.md", "")}));
}

TEST_F(AppDatabaseTest, aBriefWriterSyncsEachCommitAndLeavesItsLogWhereTheApplicationsCheckpointsIt)
{
    struct Case {
        AppDatabase::WriterLife life;
        int synchronous; // SQLite's number: 1 NORMAL, 2 FULL
        bool logLeftBehind;
    };
    const Case cases[] = {
        {AppDatabase::WriterLife::lasting, 1, false},
        {AppDatabase::WriterLife::brief, 2, true},
    };
    for (const Case& c : cases) {
        const auto folder = sandbox() / std::to_string(static_cast<int>(c.life));
        std::filesystem::create_directories(folder);
        {
            auto db = AppDatabase::open(folder, {}, AppDatabase::WriteWait{}, c.life);
            SpanStore(db).open(editor, instantFromEpochSeconds(1000), TimeZone::fixed(0));
            const int synchronous = db->write([](SQLite::Database& connection) {
                return connection.execAndGet("PRAGMA synchronous").getInt();
            });
            EXPECT_EQ(synchronous, c.synchronous);
        }
        const auto log = folder / "quillmere.db-wal";
        EXPECT_EQ(std::filesystem::exists(log) && std::filesystem::file_size(log) > 0, c.logLeftBehind)
            << static_cast<int>(c.life);

        {
            auto db = AppDatabase::open(folder);
            EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM focus_spans WHERE bundle_id = 'org.gnome.TextEditor'"), 1);
        }
        EXPECT_FALSE(std::filesystem::exists(log)) << static_cast<int>(c.life);
    }
}

TEST_F(AppDatabaseTest, briefWritersOneAfterAnotherKeepTheLogShortAndLoseNoRow)
{
    constexpr int writers = 40;
    std::int64_t pageSize = 0;
    for (int i = 0; i < writers; ++i) {
        auto db = AppDatabase::open(sandbox(), {}, AppDatabase::WriteWait{}, AppDatabase::WriterLife::brief);
        // About ten pages a commit: the writers together log far more than the bound.
        execute(*db, "CREATE TABLE IF NOT EXISTS filler(bytes BLOB); INSERT INTO filler VALUES (randomblob(40000))");
        pageSize = queryInt(*db, "PRAGMA page_size");
    }

    // The bound (250 pages) and one commit's pages on top, each page with its frame header.
    const auto longest = static_cast<std::uintmax_t>((250 + 12) * (pageSize + 24) + 32);
    EXPECT_LE(std::filesystem::file_size(sandbox() / "quillmere.db-wal"), longest);
    EXPECT_EQ(queryInt(*AppDatabase::open(sandbox()), "SELECT count(*) FROM filler"), writers);
}

TEST_F(AppDatabaseTest, theInMemoryFormIsMigratedToo)
{
    auto db = AppDatabase::inMemory();

    EXPECT_EQ(applied(*db), allMigrations);
    SpanStore(db).open(editor, instantFromEpochSeconds(1000), TimeZone::fixed(0));
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM search_docs WHERE text_hash IS NULL"), 1);
}

TEST_F(AppDatabaseTest, aWriteThatThrowsLeavesNothingBehind)
{
    auto db = AppDatabase::open(sandbox());

    EXPECT_THROW(db->write([](SQLite::Database& connection) {
        connection.exec("INSERT INTO meetings (started_at, last_seen_at, tz_offset, title) VALUES (1, 1, 0, 'Call')");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);

    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM meetings"), 0);
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM search_docs"), 0);
}

TEST_F(AppDatabaseTest, aReadSeesOneCommittedStateWhileAWriteCommitsBesideIt)
{
    auto db = AppDatabase::open(sandbox());
    SpanStore spans(db);
    spans.open(editor, instantFromEpochSeconds(1000), TimeZone::fixed(0));

    const auto counts = db->read([&](SQLite::Database& connection) {
        const int before = connection.execAndGet("SELECT count(*) FROM focus_spans").getInt();
        std::thread([&] { spans.open(editor, instantFromEpochSeconds(2000), TimeZone::fixed(0)); }).join();
        const int after = connection.execAndGet("SELECT count(*) FROM focus_spans").getInt();
        return std::pair(before, after);
    });

    EXPECT_EQ(counts, std::pair(1, 1));
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM focus_spans"), 2);
}

TEST_F(AppDatabaseTest, moreReadsThanReaderConnectionsAllCompleteBesideWrites)
{
    auto db = AppDatabase::open(sandbox());
    SpanStore spans(db);
    std::atomic<int> completed{0};

    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread)
        threads.emplace_back([&] {
            for (int read = 0; read < 10; ++read) {
                spans.all();
                ++completed;
            }
        });
    for (int write = 0; write < 10; ++write)
        spans.open(editor, instantFromEpochSeconds(1000 + write), TimeZone::fixed(0));
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(completed, 80);
    EXPECT_EQ(spans.all().size(), 10u);
}

// A pass that writes row after row must not hold back a write asked for meanwhile until it ends.
TEST_F(AppDatabaseTest, aWriteAskedForDuringAStreamOfWritesRunsAfterTheWriteInProgress)
{
    auto db = AppDatabase::inMemory();
    std::atomic<int> streamed{0};
    std::atomic<bool> asking{false};
    std::atomic<bool> done{false};
    std::thread stream([&] {
        while (!done)
            db->write([&](SQLite::Database&) {
                if (++streamed == 100) {
                    // The other write asks while this one holds the writer.
                    while (!asking)
                        std::this_thread::yield();
                    std::this_thread::sleep_for(2ms);
                }
            });
    });
    while (streamed < 100)
        std::this_thread::yield();

    asking = true;
    const int ran = db->write([&](SQLite::Database&) { return streamed.load(); });
    done = true;
    stream.join();

    EXPECT_EQ(ran, 100);
}

TEST_F(AppDatabaseTest, readerConnectionsCannotWrite)
{
    auto db = AppDatabase::open(sandbox());

    try {
        db->read([](SQLite::Database& connection) {
            connection.exec("INSERT INTO meetings (started_at, last_seen_at, tz_offset, title) VALUES (1, 1, 0, 'x')");
        });
        FAIL() << "a reader wrote";
    } catch (const SQLite::Exception& error) {
        EXPECT_EQ(error.getErrorCode(), SQLITE_READONLY);
    }
}

TEST_F(AppDatabaseTest, deletingAClipDeletesItsDigestsButAMeetingWithDigestsStays)
{
    auto db = AppDatabase::inMemory();
    execute(*db, R"sql(
INSERT INTO web_clips (id, first_clipped_at, clipped_at, tz_offset, bundle_id, url, page_url, title, content)
VALUES (1, 1000, 1000, 0, 'com.google.Chrome', 'https://example.org', 'https://example.org', 'Example', 'Text');
INSERT INTO page_digests (clip_id, created_at, model, prompt, response, thinking, duration_ms, truncated, fingerprint)
VALUES (1, 2000, 'm', 'p', 'A digest.', 0, 10, 0, 'f');
INSERT INTO meetings (id, started_at, last_seen_at, tz_offset, title) VALUES (1, 1000, 1000, 0, 'Call');
INSERT INTO meeting_digests (meeting_id, created_at, model, prompt, response, thinking, duration_ms, truncated, fingerprint)
VALUES (1, 2000, 'm', 'p', 'A digest.', 0, 10, 0, 'f');
)sql");

    execute(*db, "DELETE FROM web_clips WHERE id = 1");
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM page_digests"), 0);

    try {
        execute(*db, "DELETE FROM meetings WHERE id = 1");
        FAIL() << "deleted a meeting that has digests";
    } catch (const SQLite::Exception& error) {
        EXPECT_EQ(error.getExtendedErrorCode(), SQLITE_CONSTRAINT_FOREIGNKEY);
    }
    execute(*db, "DELETE FROM meeting_digests WHERE meeting_id = 1; DELETE FROM meetings WHERE id = 1");
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM meetings"), 0);
}

namespace {

// Each write first reads, holds its transaction a moment and then inserts: without a busy timeout
// the other process's write would fail at once with SQLITE_BUSY (or SQLITE_BUSY_SNAPSHOT had the
// transaction begun deferred).
void writeOverlappingSpans(const std::filesystem::path& folder, const std::string& app)
{
    auto db = AppDatabase::open(folder);
    for (int i = 0; i < 20; ++i) {
        db->write([&](SQLite::Database& connection) {
            const int seen = connection.execAndGet("SELECT count(*) FROM focus_spans").getInt();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            SQLite::Statement insert(connection, "INSERT INTO focus_spans (started_at, last_seen_at, tz_offset, "
                                                 "bundle_id, app_name, window_title) VALUES (?, ?, 0, ?, ?, ?)");
            insert.bind(1, static_cast<std::int64_t>(i));
            insert.bind(2, static_cast<std::int64_t>(i));
            insert.bind(3, app);
            insert.bind(4, app);
            insert.bind(5, "seen " + std::to_string(seen));
            insert.exec();
        });
    }
}

} // namespace

TEST_F(AppDatabaseTest, twoProcessesWritingTheSameDatabaseAtTheSameMomentBothSucceed)
{
    AppDatabase::open(sandbox());
    int start[2];
    ASSERT_EQ(::pipe(start), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(start[1]);
        char go = 0;
        int status = ::read(start[0], &go, 1) == 1 ? 0 : 3;
        try {
            if (status == 0)
                writeOverlappingSpans(sandbox(), "child");
        } catch (const std::exception& error) {
            std::cerr << "child: " << error.what() << '\n';
            status = 1;
        }
        ::_exit(status);
    }
    ::close(start[0]);
    ASSERT_EQ(::write(start[1], "g", 1), 1);
    ::close(start[1]);
    std::string parentError;
    try {
        writeOverlappingSpans(sandbox(), "parent");
    } catch (const std::exception& error) {
        parentError = error.what();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    EXPECT_EQ(parentError, "");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto db = AppDatabase::open(sandbox());
    EXPECT_THAT(queryRows(*db, "SELECT bundle_id, count(*) FROM focus_spans GROUP BY bundle_id ORDER BY bundle_id"),
                ElementsAre(Row{"child", "20"}, Row{"parent", "20"}));
}

TEST_F(AppDatabaseTest, theSpanAndTheClipBothLandWhileAnotherProgramHoldsTheWriteLockPastTheTimeout)
{
    const auto recorder = AppDatabase::open(sandbox(), {}, waiting(10ms, true));
    const auto clipHost = AppDatabase::open(sandbox(), {}, waiting(5s));
    ForeignWrite foreign(sandbox());
    {
        const auto release = foreign.releaseAfter(60ms);
        std::jthread span([&] { SpanStore(recorder).open(editor, Instant{}, TimeZone::fixed(0)); });
        const ClipReply clip = ClipIntake(clipHost, Settings(), TimeZone::fixed(0))
                                   .handle(ClipMessage{"https://a.example/", "A page", "# A page", std::nullopt,
                                                       ClipBrowser::chrome});
        EXPECT_TRUE(clip.isStored()) << clip.json();
    }
    EXPECT_EQ(queryInt(*recorder, "SELECT count(*) FROM focus_spans"), 1);
    EXPECT_EQ(queryInt(*recorder, "SELECT count(*) FROM web_clips"), 1);
}

TEST_F(AppDatabaseTest, aWriteGivesUpOnceItWaitedItsTimeoutForAnotherProgram)
{
    const auto db = AppDatabase::open(sandbox(), {}, waiting(20ms));
    ForeignWrite foreign(sandbox());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(busyCode([&] { SpanStore(db).open(editor, Instant{}, TimeZone::fixed(0)); }), SQLITE_BUSY);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 20ms);
}

TEST_F(AppDatabaseTest, theImpatientThreadWaitsOnlyItsShortTimeoutWhereAnotherThreadWaitsOn)
{
    const auto db = AppDatabase::open(sandbox(), {}, waiting(10s, false, std::this_thread::get_id(), 30ms));
    ForeignWrite foreign(sandbox());
    std::jthread release = foreign.releaseAfter(400ms);
    std::jthread background([&] { SpanStore(db).open(editor, Instant{}, TimeZone::fixed(0)); });

    const auto started = std::chrono::steady_clock::now();
    const auto startedUnqueued = unqueuedTime();
    EXPECT_EQ(busyCode([&] { SpanStore(db).open(editor, Instant{}, TimeZone::fixed(0)); }), SQLITE_BUSY);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 30ms);
    // Its own time: a busy machine's delays in giving it a core are not its waits.
    EXPECT_LT(unqueuedTime() - startedUnqueued, 200ms);
    background.join(); // its write lands once the other program's ends
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM focus_spans"), 1);
}

TEST_F(AppDatabaseTest, openingOnTheImpatientThreadWaitsTheWholeTimeoutForAnotherProgram)
{
    // An empty database whose migrations need the write lock that another program holds a while.
    SQLite::Database((sandbox() / AppDatabase::fileName).string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
        .exec("PRAGMA journal_mode = WAL");
    ForeignWrite foreign(sandbox());
    std::jthread release = foreign.releaseAfter(200ms);

    const auto db = AppDatabase::open(sandbox(), {}, waiting(10s, true, std::this_thread::get_id(), 20ms));
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM focus_spans"), 0);
}

TEST_F(AppDatabaseTest, stopWaitingEndsAWriteThatWaitsPastItsTimeout)
{
    const auto db = AppDatabase::open(sandbox(), {}, waiting(10ms, true));
    ForeignWrite foreign(sandbox());
    std::atomic<int> code = -1;
    std::jthread writer([&] { code = busyCode([&] { SpanStore(db).open(editor, Instant{}, TimeZone::fixed(0)); }); });
    std::this_thread::sleep_for(40ms);
    EXPECT_EQ(code, -1); // still waiting past its timeout
    db->stopWaiting();
    writer.join();
    EXPECT_EQ(code, SQLITE_BUSY);
}

// A quit's writes wait in the busy handler, in the queue behind it, or begin after the stop: each may
// wait only what is left of the one limit counted from the first stop.
TEST_F(AppDatabaseTest, afterStopWaitingEveryWriteGivesUpByOneEndWhereverItWaits)
{
    AppDatabase::WriteWait wait = waiting(5s, true);
    wait.afterStop = 300ms;
    const auto db = AppDatabase::open(sandbox(), {}, wait);
    ForeignWrite foreign(sandbox());
    // Ends the other program's write after a while, so that a write that waits on cannot hang the test.
    std::jthread release = foreign.releaseAfter(20s);
    using Clock = std::chrono::steady_clock;
    const auto write = [&] {
        return std::async(std::launch::async, [&] {
            const int code = busyCode([&] { SpanStore(db).open(editor, Instant{}, TimeZone::fixed(0)); });
            return std::pair(code, Clock::now());
        });
    };
    auto atTheLock = write();
    std::this_thread::sleep_for(5ms); // it takes the turn first
    auto inTheQueue = write();
    std::this_thread::sleep_for(5ms);

    const auto stopped = Clock::now();
    db->stopWaiting();
    db->stopWaiting(); // a second stop, as the quit's later steps make, keeps the end
    auto afterTheStop = write();

    for (auto* result : {&atTheLock, &inTheQueue, &afterTheStop}) {
        const auto [code, ended] = result->get();
        EXPECT_EQ(code, SQLITE_BUSY);
        EXPECT_LT(ended - stopped, 300ms + 700ms) << std::chrono::duration<double>(ended - stopped).count();
    }
}

// The log says whose write kept a write out only where it knows.
TEST_F(AppDatabaseTest, aWriteThatGivesUpSaysWhetherAnotherProgramOrThisOnesOwnWriteKeptItOut)
{
    const auto db = AppDatabase::open(sandbox(), {}, waiting(10ms, true, std::this_thread::get_id(), 20ms));
    const auto message = [&] {
        try {
            SpanStore(db).open(editor, Instant{}, TimeZone::fixed(0));
        } catch (const SQLite::Exception& error) {
            return std::string(error.what());
        }
        return std::string("stored");
    };
    {
        ForeignWrite foreign(sandbox());
        EXPECT_EQ(message(), "database is locked (another program is writing to it)");
    }
    std::promise<void> holding;
    std::promise<void> done;
    std::jthread background([&] {
        db->write([&](SQLite::Database&) {
            holding.set_value();
            done.get_future().wait();
        });
    });
    holding.get_future().wait();
    EXPECT_EQ(message(), "database is locked (another write of this program has its turn)");
    done.set_value();
}

TEST_F(AppDatabaseTest, theImpatientThreadGivesUpInTimeBehindABackgroundWriteThatWaitsForAnotherProgram)
{
    const auto db = AppDatabase::open(sandbox(), {}, waiting(10ms, true, std::this_thread::get_id(), 300ms));
    ForeignWrite foreign(sandbox());
    // Ends the other program's write after a while, so that a write that waits on cannot hang the test.
    std::jthread release = foreign.releaseAfter(10s);
    std::jthread background([&] { SpanStore(db).open(editor, Instant{}, TimeZone::fixed(0)); });
    std::this_thread::sleep_for(20ms); // the background write takes its turn first

    const auto started = unqueuedTime();
    EXPECT_EQ(busyCode([&] { SpanStore(db).open(editor, Instant{}, TimeZone::fixed(0)); }), SQLITE_BUSY);
    EXPECT_LT(unqueuedTime() - started, 300ms + 200ms);
    release.request_stop(); // the other program's write ends, and the background one lands
    background.join();
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM focus_spans"), 1);
}
