#include "core/base/Json.h"
#include "core/base/OwnFile.h"
#include "core/base/TimeZone.h"
#include "core/notes/NoteStore.h"
#include "core/notes/Utf16.h"
#include "core/notes/UnsavedNotes.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Sandbox.h"
#include "tests/support/KeptNotes.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Note = UnsavedNotes::Note;
using Replayed = UnsavedNotes::Replayed;
// The entries a restore set aside before the write it replays.
using SetAside = std::vector<UnsavedNotes::Write>;
namespace fs = std::filesystem;

const Instant created = instantFromEpochSeconds(1'765'029'900);
const Instant nextStart = created + Seconds(86'400);

class UnsavedNotesTest : public test::Sandbox {
protected:
    std::filesystem::path file() const { return sandbox() / UnsavedNotes::fileName; }
    std::vector<WrittenNote> stored() const { return NoteStore(db).notes({created - Seconds(3600), nextStart}); }
    std::vector<std::u16string> storedBodies() const
    {
        std::vector<std::u16string> bodies;
        for (const auto& note : NoteStore(db).notes({instantFromEpochSeconds(-1e12), instantFromEpochSeconds(1e12)}))
            bodies.push_back(note.body);
        return bodies;
    }
    static void write(const fs::path& file, const std::string& text, mode_t mode = 0644)
    {
        std::ofstream(file) << text;
        fs::permissions(file, fs::perms(mode));
    }
    static std::string read(const fs::path& file)
    {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static mode_t modeOf(const fs::path& file)
    {
        struct stat status {};
        return ::lstat(file.c_str(), &status) == 0 ? status.st_mode : 0;
    }
    // A list as a keep writes it, with one note created at `millis`.
    static std::string listOf(const std::string& body, long long millis = 1'765'029'900'000, const std::string& more = "")
    {
        return R"([{"createdAt": )" + std::to_string(millis) + R"(, "title": "", "body": ")" + body + "\"" + more + "}]";
    }

    static Json::Value withoutKeptId(Json::Value write)
    {
        write.erase("keptId");
        return write;
    }
    static Json::Value listWithoutKeptIds(const Json::Value& list)
    {
        Json::Value stripped = Json::Value::array();
        for (const Json::Value& entry : list)
            stripped.push_back(withoutKeptId(entry));
        return stripped;
    }

    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    test::LogCapture log;
};

TEST_F(UnsavedNotesTest, keepsNotesInAFileOnlyTheOwnerReadsAndStoresThemAtTheNextStart)
{
    UnsavedNotes::keep(sandbox(), {{created, u"Plan", u"- [ ] call Anna\u00e4"}, {created + Seconds(60), u"", u"second"}});
    struct stat status {};
    ASSERT_EQ(::stat(file().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart), 2);

    const auto notes = stored();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].title, u"Plan");
    EXPECT_EQ(notes[0].body, u"- [ ] call Anna\u00e4");
    EXPECT_EQ(notes[0].createdAt, created);
    EXPECT_EQ(notes[0].updatedAt, nextStart);
    EXPECT_EQ(notes[1].body, u"second");
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_THAT(log.lines(), Contains(HasSubstr("Quillmere: kept 2 notes that had not been saved in ")));
    EXPECT_THAT(log.lines(), Contains(HasSubstr("kept unsaved at the last quit")));
}

TEST_F(UnsavedNotesTest, keepingAgainAddsToTheNotesNotStoredYet)
{
    UnsavedNotes::keep(sandbox(), {{created, u"", u"first"}});
    UnsavedNotes::keep(sandbox(), {{created, u"", u"second"}});
    EXPECT_EQ(test::keptNotes(sandbox()), (std::vector<Note>{{created, u"", u"first"}, {created, u"", u"second"}}));
}

TEST_F(UnsavedNotesTest, aNoteTheDiskHasNoRoomForStaysWithWhatFollowsForTheNextStart)
{
    const std::u16string large(20'000, u'a'); // needs pages of its own
    UnsavedNotes::keep(sandbox(), {{created, u"Kept", u"a"}, {created, u"Large", large}, {created, u"After", u"b"}});
    test::fillTheDisk(*db);

    EXPECT_THROW(UnsavedNotes::restore(sandbox(), db, nextStart), SQLite::Exception);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(test::keptNotes(sandbox()), (std::vector<Note>{{created, u"Large", large}, {created, u"After", u"b"}}));
    EXPECT_FALSE(fs::exists(sandbox() / "unsaved-notes.json.unreadable"));

    test::freeTheDisk(*db);
    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart), 2);
    EXPECT_EQ(stored().size(), 3u);
}

// A refusal that trying again will not mend (a trigger, a constraint, a damaged page) holds back nothing:
// the refused note or write goes aside, the rest is stored, and the next start finds nothing left to try.
TEST_F(UnsavedNotesTest, aNoteOrWriteTheStoreRefusesIsSetAsideAndTheOnesAfterItAreStored)
{
    test::execute(*db, "CREATE TRIGGER refuse BEFORE INSERT ON notes WHEN NEW.title = 'Refused' "
                       "BEGIN SELECT RAISE(ABORT, 'no'); END");
    const Json::Value refusedWrite = {{"kind", "markedMoment"}, {"path", "1.jpg"}};
    const Json::Value after = {{"kind", "newTodo"}, {"text", "b"}};
    UnsavedNotes::keep(sandbox(), {{created, u"Refused", u"a"}, {created, u"Kept", u"b"}}, {refusedWrite, after});
    std::vector<Json::Value> replayed;
    const auto replay = [&](const UnsavedNotes::Write& write, const std::string&, const SetAside&) {
        if (withoutKeptId(write) == refusedWrite)
            throw SQLite::Exception("UNIQUE constraint failed: screenshots.path", SQLITE_CONSTRAINT);
        replayed.push_back(withoutKeptId(write));
        return Replayed::stored;
    };

    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart, replay), 2);
    EXPECT_THAT(replayed, ElementsAre(after));
    EXPECT_THAT(storedBodies(), ElementsAre(u"b"));
    EXPECT_FALSE(fs::exists(file()));
    const fs::path aside = sandbox() / "unsaved-notes.json.unreadable";
    EXPECT_EQ(listWithoutKeptIds(Json::parse(read(aside)).value()),
              (Json::Value{refusedWrite, {{"createdAt", epochMillis(created)}, {"title", "Refused"}, {"body", "a"}}}));
    EXPECT_THAT(log.lines(), Contains("Quillmere: storing a markedMoment kept at the last quit failed: "
                                      "UNIQUE constraint failed: screenshots.path"));
    EXPECT_THAT(log.lines(), Contains("Quillmere: set 2 kept entries that cannot be stored aside in " + aside.string()));

    // Start after start the same: nothing is tried again, nothing more is set aside.
    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart, replay), 0);
    EXPECT_THAT(replayed, ElementsAre(after));
    EXPECT_FALSE(fs::exists(sandbox() / "unsaved-notes.json.unreadable.2"));
}

// Of the writes a restore hands on, one that found no row is neither counted nor set aside; text whose
// row is gone and a write made for one set aside before it (which the replay is told of) go aside.
TEST_F(UnsavedNotesTest, aWriteThatFoundNoRowIsNotStoredAndTextOrAWriteMadeForOneSetAsideGoesAside)
{
    const Json::Value refused = {{"kind", "markedMoment"}, {"path", "1.jpg"}};
    const Json::Value itsNote = {{"kind", "momentNote"}, {"path", "1.jpg"}};
    const Json::Value gone = {{"kind", "noteDeletion"}, {"noteId", 4}};
    const Json::Value typed = {{"kind", "meetingNotes"}, {"meetingId", 7}};
    UnsavedNotes::keep(sandbox(), {}, {refused, itsNote, gone, typed});
    Json::Value toldAside;
    const auto replay = [&](const UnsavedNotes::Write& write, const std::string&, const SetAside& setAside) {
        if (withoutKeptId(write) == refused)
            throw SQLite::Exception("CHECK constraint failed", SQLITE_CONSTRAINT_CHECK);
        if (withoutKeptId(write) == itsNote) {
            toldAside = listWithoutKeptIds(Json::Value(setAside));
            return Replayed::belongsToAWriteSetAside;
        }
        return withoutKeptId(write) == gone ? Replayed::foundNoRow : Replayed::textFoundNoRow;
    };

    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart, replay), 0);
    EXPECT_EQ(toldAside, Json::Value::array({refused}));
    EXPECT_EQ(listWithoutKeptIds(Json::parse(read(sandbox() / "unsaved-notes.json.unreadable")).value()),
              (Json::Value{refused, itsNote, typed}));
    EXPECT_THAT(log.lines(), Contains("Quillmere: a noteDeletion kept at the last quit found no row to change"));
    EXPECT_THAT(log.lines(), Not(Contains(HasSubstr("Quillmere: stored a "))));
    EXPECT_FALSE(fs::exists(file()));
}

// A start stopped right after it set refused entries aside (here by what hears of it) has taken them out
// of the kept file already: the next start sets nothing aside again, and stores what is left.
TEST_F(UnsavedNotesTest, aStartStoppedRightAfterItSetEntriesAsideDoesNotSetThemAsideAgain)
{
    struct Stopped {};
    const Json::Value unknown = {{"kind", "fromAFutureVersion"}};
    const Json::Value waiting = {{"kind", "meetingEnd"}, {"meetingId", 2}};
    for (const bool meetsALock : {false, true}) {
        SCOPED_TRACE(meetsALock ? "before it waits for another program's lock" : "at its end");
        fs::remove(sandbox() / "unsaved-notes.json.unreadable");
        UnsavedNotes::keep(sandbox(), {{created, u"", meetsALock ? u"second" : u"first"}}, {unknown, waiting});
        int locks = meetsALock ? 1 : 0;
        const auto replay = [&](const UnsavedNotes::Write& write, const std::string&, const SetAside&) {
            if (withoutKeptId(write) == unknown)
                return Replayed::unreadable;
            if (locks > 0 && locks--)
                throw SQLite::Exception("database is locked", SQLITE_BUSY);
            return Replayed::stored;
        };
        EXPECT_THROW(UnsavedNotes::restore(sandbox(), db, nextStart, replay,
                                           [](const fs::path&, const SetAside&) { throw Stopped{}; }),
                     Stopped);

        UnsavedNotes::restore(sandbox(), db, nextStart, replay);
        EXPECT_EQ(listWithoutKeptIds(Json::parse(read(sandbox() / "unsaved-notes.json.unreadable")).value()),
                  Json::Value::array({unknown}));
        EXPECT_FALSE(fs::exists(sandbox() / "unsaved-notes.json.unreadable.2"));
        EXPECT_FALSE(fs::exists(file()));
    }
    EXPECT_THAT(storedBodies(), ElementsAre(u"first", u"second"));
}

// One run sets what it cannot store aside in one file, at the run's writes and at its start's restore
// alike; a damaged kept file goes aside on its own, and the next run makes a file of its own.
TEST_F(UnsavedNotesTest, theEntriesOneRunSetsAsideGoIntoOneFileAndTheNextRunMakesItsOwn)
{
    const Json::Value a = {{"kind", "newTodo"}, {"text", "a"}};
    const Json::Value b = {{"kind", "newTodo"}, {"text", "b"}};
    const Json::Value unknown = {{"kind", "fromAFutureVersion"}};
    UnsavedNotes::AsideFile run(sandbox());
    const fs::path first = run.add({a}, "a new todo");
    EXPECT_EQ(first, sandbox() / "unsaved-notes.json.unreadable");
    std::ofstream(file()) << "[{\"title\": ";
    UnsavedNotes::keep(sandbox(), {}, {unknown});
    EXPECT_EQ(run.add({b}, "a new todo"), first);
    UnsavedNotes::restore(sandbox(), db, nextStart,
                          [](const UnsavedNotes::Write&, const std::string&, const SetAside&) { return Replayed::unreadable; },
                          {}, &run);

    EXPECT_EQ(listWithoutKeptIds(Json::parse(read(first)).value()), (Json::Value{a, b, unknown}));
    EXPECT_EQ(modeOf(first) & 0777, 0600u);
    EXPECT_EQ(read(sandbox() / "unsaved-notes.json.unreadable.2"), "[{\"title\": ");
    EXPECT_FALSE(fs::exists(sandbox() / "unsaved-notes.json.unreadable.3"));
    EXPECT_EQ(UnsavedNotes::AsideFile(sandbox()).add({a}, "a new todo"), sandbox() / "unsaved-notes.json.unreadable.3");
}

TEST_F(UnsavedNotesTest, aDamagedFileIsSetAsideAndBlocksNothing)
{
    std::ofstream(file()) << "[{\"title\": ";
    UnsavedNotes::keep(sandbox(), {{created, u"", u"new"}});
    EXPECT_EQ(test::keptNotes(sandbox()), (std::vector<Note>{{created, u"", u"new"}}));
    EXPECT_TRUE(std::filesystem::exists(sandbox() / "unsaved-notes.json.unreadable"));
    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart), 1);
}

TEST_F(UnsavedNotesTest, withoutAFileThereIsNothingToStore)
{
    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart), 0);
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(log.lines().empty());
}

// What may sit at the file's name instead of a file of ours, made by the test.
struct Squatter {
    const char* name;
    std::function<void(const fs::path& at, const fs::path& outside)> make;
};

const Squatter squatters[] = {
    {"a link to a file outside", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside / "notes.json", at); }},
    {"a link to nothing", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside / "missing.json", at); }},
    {"a link to /dev/zero", [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/zero", at); }},
    {"a FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
};

class UnsavedNotesSquatterTest : public UnsavedNotesTest {
protected:
    void SetUp() override
    {
        UnsavedNotesTest::SetUp();
        outside = sandbox() / "outside";
        fs::create_directories(outside);
        write(outside / "notes.json", listOf("not ours"));
    }

    // Runs the work on a thread of its own; false when it has not ended after a few seconds. A reader
    // stuck on a FIFO is then let go (a writer comes and goes), so that the test can end.
    bool endsInTime(const std::function<void()>& work)
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread([work, done] {
            try {
                work();
            } catch (const std::exception&) {
            }
            done->store(true);
        }).detach();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done->load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (done->load())
            return true;
        const int writer = ::open(file().c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        while (!done->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return false;
    }

    std::map<std::string, std::string> outsideFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(outside))
            files[entry.path().filename().string()] = read(entry.path());
        return files;
    }

    fs::path outside;
    const std::map<std::string, std::string> untouched{{"notes.json", listOf("not ours")}};
};

TEST_F(UnsavedNotesSquatterTest, keepingReplacesWhatSitsAtTheNameAndNeverWritesThroughIt)
{
    for (const Squatter& squatter : squatters) {
        SCOPED_TRACE(squatter.name);
        fs::remove(file());
        fs::remove(sandbox() / "unsaved-notes.json.unreadable");
        squatter.make(file(), outside);
        const mode_t kind = modeOf(file()) & S_IFMT;

        EXPECT_TRUE(endsInTime([&] { UnsavedNotes::keep(sandbox(), {{created, u"", u"mine"}}); }));
        EXPECT_EQ(outsideFiles(), untouched);
        EXPECT_TRUE(S_ISREG(modeOf(file())));
        EXPECT_EQ(test::keptNotes(sandbox()), (std::vector<Note>{{created, u"", u"mine"}}));
        // What sat there is kept aside as it was, a link still a link.
        EXPECT_EQ(modeOf(sandbox() / "unsaved-notes.json.unreadable") & S_IFMT, kind);
    }
}

TEST_F(UnsavedNotesSquatterTest, restoringReadsNothingThroughWhatSitsAtTheName)
{
    for (const Squatter& squatter : squatters) {
        SCOPED_TRACE(squatter.name);
        fs::remove(file());
        fs::remove(sandbox() / "unsaved-notes.json.unreadable");
        squatter.make(file(), outside);

        int restored = -1;
        EXPECT_TRUE(endsInTime([&] { restored = UnsavedNotes::restore(sandbox(), db, nextStart); }));
        EXPECT_EQ(restored, 0);
        EXPECT_TRUE(stored().empty());
        EXPECT_EQ(outsideFiles(), untouched);
        EXPECT_FALSE(fs::exists(fs::symlink_status(file())));
    }
}

TEST_F(UnsavedNotesTest, aFilePastTheSizeLimitIsSetAsideUnread)
{
    std::string text = listOf("huge");
    text.resize(UnsavedNotes::maxFileBytes + 1, ' ');
    write(file(), text);

    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart), 0);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(fs::file_size(sandbox() / "unsaved-notes.json.unreadable"), UnsavedNotes::maxFileBytes + 1);
    EXPECT_THAT(log.lines(), Contains(HasSubstr("is larger than")));
}

TEST_F(UnsavedNotesTest, eachDamagedFileIsSetAsideOwnerOnlyWithoutReplacingAnEarlierOne)
{
    write(file(), "[{\"title\": \"first", 0644);
    UnsavedNotes::keep(sandbox(), {{created, u"", u"a"}});
    write(file(), "[{\"title\": \"second", 0644);
    UnsavedNotes::keep(sandbox(), {{created, u"", u"b"}});

    EXPECT_EQ(read(sandbox() / "unsaved-notes.json.unreadable"), "[{\"title\": \"first");
    EXPECT_EQ(read(sandbox() / "unsaved-notes.json.unreadable.2"), "[{\"title\": \"second");
    EXPECT_EQ(modeOf(sandbox() / "unsaved-notes.json.unreadable") & 0777, 0600u);
    EXPECT_EQ(modeOf(sandbox() / "unsaved-notes.json.unreadable.2") & 0777, 0600u);
    EXPECT_EQ(test::keptNotes(sandbox()), (std::vector<Note>{{created, u"", u"b"}}));
}

TEST_F(UnsavedNotesTest, temporaryFilesOfAKeepCutShortAreStoredOnceAndRemoved)
{
    // The kill came while the file was being replaced by one with a second note: the first temporary
    // file is whole, the second was cut off.
    write(file(), listOf("first"));
    write(sandbox() / "unsaved-notes.json.Ab3dE9",
          R"([{"createdAt": 1765029900000, "title": "", "body": "first"}, {"createdAt": 1765029960000, "title": "", "body": "second"}])");
    write(sandbox() / "unsaved-notes.json.x7Yz0Q", R"([{"createdAt": 17650)");

    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart), 2);
    EXPECT_THAT(storedBodies(), ElementsAre(u"first", u"second"));
    EXPECT_EQ(read(sandbox() / "unsaved-notes.json.unreadable"), R"([{"createdAt": 17650)");
    EXPECT_EQ(std::distance(fs::directory_iterator(sandbox()), {}), 1);
}

TEST_F(UnsavedNotesTest, aRestoreCutShortAndRunAgainStoresEachNoteOnce)
{
    const std::string list = R"([{"createdAt": 1765029900000, "title": "", "body": "a"},
        {"createdAt": 1765029900000, "title": "", "body": "b"}, {"createdAt": 1765029960000, "title": "t", "body": "c"}])";
    // However many notes the cut-short restore had stored, the file was still whole.
    for (int storedBefore : {1, 2, 3}) {
        SCOPED_TRACE(storedBefore);
        db = AppDatabase::inMemory();
        write(file(), list);
        const auto all = Json::parse(list).value();
        for (int i = 0; i < storedBefore; ++i)
            NoteStore(db).insert(instantFromEpochMillis(all[i]["createdAt"].get<std::int64_t>()),
                                 Utf16::fromUtf8(all[i]["title"].get<std::string>()),
                                 Utf16::fromUtf8(all[i]["body"].get<std::string>()), nextStart, TimeZone::current());

        EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart), 3 - storedBefore);
        EXPECT_THAT(storedBodies(), ElementsAre(u"a", u"b", u"c"));
        EXPECT_FALSE(fs::exists(file()));
    }
}

TEST_F(UnsavedNotesTest, aStoredNoteKeptWithItsIdGetsTheTextBackInThatNote)
{
    struct Case {
        const char* what;
        std::function<std::int64_t(std::int64_t plan, std::int64_t other)> keptId;
        std::vector<std::u16string> bodies;
    };
    // An id that is gone, or that names a note of another creation time, gives a new note.
    const Case cases[] = {
        {"the note is still there", [](std::int64_t plan, std::int64_t) { return plan; }, {u"new", u"other"}},
        {"the note is gone", [](std::int64_t plan, std::int64_t) { return plan + 100; }, {u"old", u"new", u"other"}},
        {"the id names another note", [](std::int64_t, std::int64_t other) { return other; }, {u"old", u"new", u"other"}},
    };
    for (const Case& kept : cases) {
        SCOPED_TRACE(kept.what);
        db = AppDatabase::inMemory();
        NoteStore store(db);
        const std::int64_t plan = store.insert(created, u"Plan", u"old", created, TimeZone::current());
        const std::int64_t other = store.insert(created + Seconds(5), u"", u"other", created, TimeZone::current());
        write(file(), listOf("new", epochMillis(created), ", \"id\": " + std::to_string(kept.keptId(plan, other))));

        EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart), 1);
        EXPECT_EQ(storedBodies(), kept.bodies);
        // Run again, as after a kill before the file went: nothing changes.
        write(file(), listOf("new", epochMillis(created), ", \"id\": " + std::to_string(kept.keptId(plan, other))));
        EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart), 0);
        EXPECT_EQ(storedBodies(), kept.bodies);
    }
}

TEST_F(UnsavedNotesTest, theIdOfAStoredNoteIsKeptWithItsText)
{
    UnsavedNotes::keep(sandbox(), {{created, u"Plan", u"new", 7}});
    EXPECT_EQ(test::keptNotes(sandbox()), (std::vector<Note>{{created, u"Plan", u"new", 7}}));
}

TEST_F(UnsavedNotesTest, aNoteCreatedOutsideTheDatesTheViewsShowIsSetAsideNotStored)
{
    for (const long long millis : {std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min(),
                                   253'402'300'800'000LL /* year 10000 */, -62'167'219'200'000LL /* year 0 */}) {
        SCOPED_TRACE(millis);
        db = AppDatabase::inMemory();
        fs::remove(sandbox() / "unsaved-notes.json.unreadable");
        const std::string outOfRange = R"({"createdAt": )" + std::to_string(millis) + R"(, "title": "", "body": "far"})";
        write(file(), "[" + outOfRange + R"(, {"createdAt": 1765029900000, "title": "", "body": "near"}])");

        EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart), 1);
        EXPECT_THAT(storedBodies(), ElementsAre(u"near"));
        EXPECT_EQ(Json::parse(read(sandbox() / "unsaved-notes.json.unreadable")), Json::parse("[" + outOfRange + "]"));
        EXPECT_FALSE(fs::exists(file()));
    }
}

TEST_F(UnsavedNotesTest, keepsOtherWritesWithWhatTheyBelongToAndReplaysThemInOrderBeforeTheNotes)
{
    const Json::Value tick = {{"kind", "todoTick"}, {"noteId", 4}};
    const Json::Value end = {{"kind", "meetingEnd"}, {"meetingId", 2}};
    UnsavedNotes::keep(sandbox(), {{created, u"", u"typed"}}, {tick, end});
    std::vector<Json::Value> replayed;
    const auto replay = [&](const UnsavedNotes::Write& write, const std::string&, const SetAside&) {
        replayed.push_back(withoutKeptId(write));
        EXPECT_TRUE(stored().empty()); // the writes come first
        return Replayed::stored;
    };
    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart, replay), 3);
    EXPECT_THAT(replayed, ElementsAre(tick, end));
    EXPECT_THAT(storedBodies(), ElementsAre(u"typed"));
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(UnsavedNotesTest, aWriteTheReplayCannotReadIsSetAsideAndOneThatMeetsAnotherProgramsLockStaysWithWhatFollows)
{
    const Json::Value unknown = {{"kind", "fromAFutureVersion"}};
    const Json::Value waiting = {{"kind", "meetingEnd"}, {"meetingId", 2}};
    const Json::Value after = {{"kind", "meetingEnd"}, {"meetingId", 3}};
    UnsavedNotes::keep(sandbox(), {{created, u"", u"typed"}}, {unknown, waiting, after});
    const auto replay = [&](const UnsavedNotes::Write& write, const std::string&, const SetAside&) {
        if (withoutKeptId(write) == waiting)
            throw SQLite::Exception("database is locked", SQLITE_BUSY);
        return withoutKeptId(write) != unknown ? Replayed::stored : Replayed::unreadable;
    };
    EXPECT_THROW(UnsavedNotes::restore(sandbox(), db, nextStart, replay), SQLite::Exception);
    EXPECT_EQ(listWithoutKeptIds(Json::parse(read(file())).value()),
              (Json::Value{waiting, after, {{"createdAt", epochMillis(created)}, {"title", ""}, {"body", "typed"}}}));
    EXPECT_EQ(listWithoutKeptIds(Json::parse(read(sandbox() / "unsaved-notes.json.unreadable")).value()),
              Json::Value::array({unknown}));
    // The next start stores the rest.
    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart,
                                    [&](const UnsavedNotes::Write& write, const std::string&, const SetAside&) {
                                        return withoutKeptId(write) != unknown ? Replayed::stored : Replayed::unreadable;
                                    }),
              3);
    EXPECT_THAT(storedBodies(), ElementsAre(u"typed"));
    EXPECT_FALSE(fs::exists(file()));
}

// The ids of the writes a restore hands to the replay, by the text of each write.
class KeptIdsTest : public UnsavedNotesTest {
protected:
    std::vector<std::pair<Json::Value, std::string>> replayedWithIds()
    {
        std::vector<std::pair<Json::Value, std::string>> replayed;
        UnsavedNotes::restore(sandbox(), db, nextStart, [&](const UnsavedNotes::Write& write, const std::string& id, const SetAside&) {
            replayed.emplace_back(withoutKeptId(write), id);
            return Replayed::stored;
        });
        return replayed;
    }

    const Json::Value a = {{"kind", "momentNote"}, {"note", "a"}};
    const Json::Value b = {{"kind", "momentNote"}, {"note", "b"}};
};

TEST_F(KeptIdsTest, eachWriteIsKeptUnderAnIdOfItsOwnThatEveryRestoreOfItsFileReads)
{
    // The same text twice is two writes (a note set to "a", then "b", then "a" again).
    UnsavedNotes::keep(sandbox(), {}, {a, b});
    UnsavedNotes::keep(sandbox(), {}, {a});
    const std::string kept = read(file());

    const auto first = replayedWithIds();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].first, a);
    EXPECT_EQ(first[2].first, a);
    EXPECT_EQ(std::set<std::string>({first[0].second, first[1].second, first[2].second}).size(), 3u);

    write(file(), kept);
    EXPECT_EQ(replayedWithIds(), first);
}

TEST_F(KeptIdsTest, writesAnEarlierVersionKeptWithoutIdsGetIdsThatStayTheSameAndTellEqualTextsApart)
{
    const std::string earlier = "[" + a.dump() + ", " + b.dump() + ", " + a.dump() + "]";
    write(file(), earlier);
    const auto first = replayedWithIds();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(std::set<std::string>({first[0].second, first[1].second, first[2].second}).size(), 3u);

    write(file(), earlier);
    EXPECT_EQ(replayedWithIds(), first);
}

TEST_F(KeptIdsTest, aKeepCutShortLeavesTheSameWritesUnderTheSameIdsBesideTheFile)
{
    // The temporary file holds the list the keep was writing: the kept ones again, and a new one.
    for (const bool earlierVersion : {false, true}) {
        SCOPED_TRACE(earlierVersion);
        fs::remove_all(sandbox() / "unsaved-notes.json.unreadable");
        if (earlierVersion)
            write(file(), "[" + a.dump() + "]");
        else
            UnsavedNotes::keep(sandbox(), {}, {a});
        Json::Value longer = Json::parse(read(file())).value();
        longer.push_back(b);
        write(sandbox() / "unsaved-notes.json.Ab3dE9", longer.dump());

        const auto replayed = replayedWithIds();
        ASSERT_EQ(replayed.size(), 3u);
        EXPECT_EQ(replayed[0], replayed[1]);
        EXPECT_NE(replayed[2].second, replayed[0].second);
    }
}

TEST_F(KeptIdsTest, theWritesLeftAfterARefusalKeepTheIdsTheyWereReadUnder)
{
    // Two equal texts of an earlier version: the one left must not take the id of the one stored.
    write(file(), "[" + a.dump() + ", " + a.dump() + "]");
    std::vector<std::string> ids;
    EXPECT_THROW(UnsavedNotes::restore(sandbox(), db, nextStart,
                                       [&](const UnsavedNotes::Write&, const std::string& id, const SetAside&) {
                                           ids.push_back(id);
                                           if (ids.size() == 2)
                                               throw SQLite::Exception("database is locked", SQLITE_BUSY);
                                           return Replayed::stored;
                                       }),
                 SQLite::Exception);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_THAT(replayedWithIds(), ElementsAre(std::pair(a, ids[1])));
}

TEST_F(UnsavedNotesTest, aWriteMarkedAsStoredIsToldSoAndTheMarksGoWithTheirFile)
{
    UnsavedNotes::keep(sandbox(), {}, {{{"kind", "meetingEnd"}, {"meetingId", 2}}, {{"kind", "meetingEnd"}, {"meetingId", 3}}});
    std::vector<bool> firstMark;
    std::vector<bool> markedSince;
    const auto mark = [&](const UnsavedNotes::Write&, const std::string& id, const SetAside&) {
        db->write([&](SQLite::Database& connection) {
            firstMark.push_back(UnsavedNotes::markStored(connection, id));
            firstMark.push_back(UnsavedNotes::markStored(connection, id));
        });
        markedSince.push_back(db->read([&](SQLite::Database& connection) { return UnsavedNotes::isStored(connection, id); }));
        return Replayed::stored;
    };
    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart, mark), 2);
    EXPECT_THAT(firstMark, ElementsAre(true, false, true, false));
    EXPECT_THAT(markedSince, ElementsAre(true, true));
    // Nothing reads those ids again once the file is gone.
    EXPECT_EQ(test::queryInt(*db, "SELECT count(*) FROM stored_kept_writes"), 0);
}

TEST_F(UnsavedNotesTest, aWriteKeptWithADamagedIdIsSetAsideUnreplayed)
{
    for (const Json::Value& damaged : {Json::Value(7), Json::Value(""), Json::Value::array()}) {
        SCOPED_TRACE(damaged.dump());
        fs::remove(sandbox() / "unsaved-notes.json.unreadable");
        const Json::Value entry = {{"kind", "meetingEnd"}, {"meetingId", 2}, {"keptId", damaged}};
        write(file(), Json::Value::array({entry}).dump());
        int replays = 0;
        EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart,
                                        [&](const UnsavedNotes::Write&, const std::string&, const SetAside&) {
                                            ++replays;
                                            return Replayed::stored;
                                        }),
                  0);
        EXPECT_EQ(replays, 0);
        EXPECT_EQ(Json::parse(read(sandbox() / "unsaved-notes.json.unreadable")), Json::Value::array({entry}));
    }
}

// The state folder is a folder of ours inside the desktop's: a link in its place leads elsewhere.
TEST_F(UnsavedNotesTest, aFolderOfOursThatIsALinkIsNeitherReadNorEmptied)
{
    const fs::path outside = sandbox() / "outside";
    fs::create_directories(outside);
    UnsavedNotes::keep(outside, {{created, u"", u"someone else's"}}, {{{"kind", "meetingEnd"}, {"meetingId", 2}}});
    const std::string theirs = read(outside / UnsavedNotes::fileName);
    fs::create_directories(sandbox() / "state");
    fs::create_directory_symlink(outside, sandbox() / "state" / "quillmere");

    int replays = 0;
    try {
        UnsavedNotes::restore(sandbox() / "state", sandbox() / "state" / "quillmere", db, nextStart,
                              [&](const UnsavedNotes::Write&, const std::string&, const SetAside&) {
                                  ++replays;
                                  return Replayed::stored;
                              });
        ADD_FAILURE() << "restored through a link";
    } catch (const OwnFile::Refused& refused) {
        EXPECT_EQ(refused.what(), (sandbox() / "state" / "quillmere").string() + " is a symbolic link");
    }
    EXPECT_EQ(replays, 0);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(read(outside / UnsavedNotes::fileName), theirs);
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), {}), 1);
}

TEST_F(UnsavedNotesTest, aFolderOfOursInsideTheDesktopsIsRestoredAndAMissingOneIsNothingToStore)
{
    EXPECT_EQ(UnsavedNotes::restore(sandbox() / "state", sandbox() / "state" / "quillmere", db, nextStart), 0);
    fs::create_directories(sandbox() / "state" / "quillmere");
    UnsavedNotes::keep(sandbox() / "state" / "quillmere", {{created, u"", u"kept"}});
    EXPECT_EQ(UnsavedNotes::restore(sandbox() / "state", sandbox() / "state" / "quillmere", db, nextStart), 1);
    EXPECT_THAT(storedBodies(), ElementsAre(u"kept"));
}

} // namespace
} // namespace quillmere
