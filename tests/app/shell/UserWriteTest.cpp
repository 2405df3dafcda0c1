#include "app/shell/UserWrite.h"

#include "core/base/TimeZone.h"
#include "core/capture/ScreenshotStore.h"
#include "core/notes/NoteStore.h"
#include "core/notes/UnsavedNotes.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/DefaultLocale.h"
#include "tests/support/DigestRecords.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ScopedTz.h"
#include "tests/support/ScreenshotRows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace quillmere::test {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
// The entries a restore set aside before the record it replays.
using SetAside = std::vector<UnsavedNotes::Write>;

const Instant created = instantFromEpochSeconds(1'765'029'900);
const InstantRange day{created - Seconds(3600), created + Seconds(20 * 3600)};
// When the row that took a kept record's id began.
const Instant later = created + Seconds(2 * 3600);

const NewScreenshot shot{created, 0, 1, "marked/2025-12-06/1.jpg", 800, 600,
                         ForegroundState{"org.example.Editor", "Editor", "draft.txt", std::nullopt},
                         ScreenshotKind::marked, ScreenshotScope::window};

std::shared_ptr<AppDatabase> unowned(AppDatabase& db)
{
    return std::shared_ptr<AppDatabase>(&db, [](AppDatabase*) {});
}

std::int64_t storedNote(AppDatabase& db, const std::u16string& body, Instant at = created)
{
    return NoteStore(unowned(db)).insert(at, u"Plan", body, std::nullopt, TimeZone::fixed(0));
}

// A marked moment analysed with its note.
std::int64_t analysedMoment(AppDatabase& db, const NewScreenshot& moment, const std::string& note)
{
    ScreenshotStore store(unowned(db));
    const auto id = store.insert(moment);
    store.setNote(id, note);
    store.markDone(analysisOf(id, moment.takenAt, "Described"));
    return id;
}

struct StoreCase {
    std::string name;
    // Sets the database up and returns the record.
    std::function<UserWrite(AppDatabase& db)> make;
    // What the database holds of it, as text.
    std::string query;
    std::vector<Row> expected;
};

void PrintTo(const StoreCase& c, std::ostream* out)
{
    *out << c.name;
}

class UserWriteTest : public ::testing::TestWithParam<StoreCase> {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
};

// Each record survives the unsaved-notes file and lands where it belongs, written at once or replayed
// from the file at the next start; a replay of the same kept record again changes nothing more.
TEST_P(UserWriteTest, landsWhereItBelongsWrittenOrReplayedAndAReplayRunAgainChangesNothing)
{
    const UserWrite write = GetParam().make(*db);
    const auto read = UserWrite::fromJson(write.toJson());
    ASSERT_TRUE(read.has_value()) << write.toJson().dump();
    EXPECT_EQ(*read, write);
    EXPECT_EQ(read->replay(db, "kept-1"), UserWrite::Outcome::stored);
    EXPECT_EQ(queryRows(*db, GetParam().query), GetParam().expected);
    EXPECT_EQ(read->replay(db, "kept-1"), UserWrite::Outcome::stored);
    EXPECT_EQ(queryRows(*db, GetParam().query), GetParam().expected);

    const auto live = AppDatabase::inMemory();
    EXPECT_EQ(GetParam().make(*live).store(live), UserWrite::Outcome::stored);
    EXPECT_EQ(queryRows(*live, GetParam().query), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Records, UserWriteTest,
    ::testing::Values(
        // Another open todo of the same text is left alone by the tick kept at the quit.
        StoreCase{"todoTickInANote",
                  [](AppDatabase& db) {
                      const auto id = storedNote(db, u"- [ ] call Anna\n- [ ] call Anna");
                      return UserWrite{UserWrite::TodoTick{TodoSource::note(id), created, 0, u"call Anna", false, created}};
                  },
                  "SELECT body FROM notes", {{"- [x] call Anna\n- [ ] call Anna"}}},
        StoreCase{"todoTickInAMeeting",
                  [](AppDatabase& db) {
                      insertMeeting(db, 7, created, created + Seconds(600), "Standup", "- [x] ship it");
                      return UserWrite{UserWrite::TodoTick{TodoSource::meeting(7), created, 0, u"ship it", true, created}};
                  },
                  "SELECT notes FROM meetings", {{"- [ ] ship it"}}},
        StoreCase{"newTodo",
                  [](AppDatabase&) { return UserWrite{UserWrite::NewTodo{u"Water the plants", day, created}}; },
                  "SELECT title, body FROM notes", {{"Todos", "- [ ] Water the plants"}}},
        StoreCase{"noteDeletion",
                  [](AppDatabase& db) {
                      const auto id = storedNote(db, u"old");
                      return UserWrite{UserWrite::NoteDeletion{id, created}};
                  },
                  "SELECT count(*) FROM notes", {{"0"}}},
        StoreCase{"clipDeletion",
                  [](AppDatabase& db) {
                      insertClip(db, 3, created, created, "https://example.org/a", "A", "text");
                      return UserWrite{UserWrite::ClipDeletion{3, created}};
                  },
                  "SELECT count(*) FROM web_clips", {{"0"}}},
        StoreCase{"markedMoment", [](AppDatabase&) { return UserWrite{UserWrite::MarkedMoment{shot}}; },
                  "SELECT path, status, ifnull(note, 'NULL'), window_title FROM screenshots",
                  {{shot.path, "awaiting_note", "NULL", "draft.txt"}}},
        StoreCase{"momentNoteBeforeItsRowWasKnown",
                  [](AppDatabase& db) {
                      ScreenshotStore(unowned(db)).insert(shot);
                      return UserWrite{UserWrite::MomentNote{std::nullopt, shot.takenAt, shot.path, " Found it "}};
                  },
                  "SELECT status, note FROM screenshots", {{"pending", "Found it"}}},
        // A note changed later sends the moment to the model again.
        StoreCase{"momentNoteOfAnAnalysedMoment",
                  [](AppDatabase& db) {
                      const auto id = analysedMoment(db, shot, "First");
                      return UserWrite{UserWrite::MomentNote{id, shot.takenAt, shot.path, "Second"}};
                  },
                  "SELECT status, note FROM screenshots", {{"pending", "Second"}}},
        StoreCase{"meetingEnd",
                  [](AppDatabase& db) {
                      insertMeeting(db, 7, created, std::nullopt, "Standup");
                      return UserWrite{UserWrite::MeetingEnd{7, created, created + Seconds(900)}};
                  },
                  "SELECT ended_at FROM meetings", {{std::to_string(epochMillis(created + Seconds(900)))}}},
        StoreCase{"meetingTitleOverTheDefaultOnly",
                  [](AppDatabase& db) {
                      insertMeeting(db, 7, created, std::nullopt, "Teams meeting 13:45");
                      return UserWrite{UserWrite::MeetingTitle{7, created, "Design review", "Teams meeting 13:45"}};
                  },
                  "SELECT title FROM meetings", {{"Design review"}}},
        StoreCase{"meetingNotes",
                  [](AppDatabase& db) {
                      insertMeeting(db, 7, created, created + Seconds(600), "Teams meeting 13:45");
                      return UserWrite{UserWrite::MeetingNotes{7, created, "Design review", "- decided on B"}};
                  },
                  "SELECT title, notes FROM meetings", {{"Design review", "- decided on B"}}}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return info.param.name; });

TEST(UserWriteRecordTest, aDeletionOrMeetingNotesKeptForARowWhoseIdWasTakenSinceChangeNothing)
{
    auto db = AppDatabase::inMemory();
    const auto note = storedNote(*db, u"newer");
    insertMeeting(*db, 7, created + Seconds(60), std::nullopt, "Later meeting");
    UserWrite{UserWrite::NoteDeletion{note, created - Seconds(60)}}.replay(db, "kept-1");
    UserWrite{UserWrite::MeetingNotes{7, created, "Old title", "old notes"}}.replay(db, "kept-2");
    EXPECT_EQ(queryRows(*db, "SELECT body FROM notes"), std::vector<Row>{{"newer"}});
    EXPECT_EQ(queryRows(*db, "SELECT title, notes FROM meetings"), (std::vector<Row>{{"Later meeting", ""}}));
}

// SQLite gives the id of the newest row, once deleted, to the next row: a record made for the old row
// then names a row that began later, and must leave it as it is.
class ReusedIdTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(ReusedIdTest, aRecordWhoseIdNamesARowThatBeganLaterChangesNothing)
{
    for (const bool replayed : {false, true}) {
        SCOPED_TRACE(replayed ? "replayed from the kept file" : "written at once");
        const auto db = AppDatabase::inMemory();
        const UserWrite write = GetParam().make(*db);
        const auto before = queryRows(*db, GetParam().query);
        ASSERT_EQ(before, GetParam().expected);
        // Nothing was stored, and nothing says so.
        EXPECT_EQ(replayed ? UserWrite::fromJson(write.toJson())->replay(db, "kept-1") : write.store(db),
                  UserWrite::Outcome::foundNoRow);
        EXPECT_EQ(queryRows(*db, GetParam().query), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, ReusedIdTest,
    ::testing::Values(
        StoreCase{"aTickInANote",
                  [](AppDatabase& db) {
                      const auto id = storedNote(db, u"- [ ] call Anna", later);
                      return UserWrite{UserWrite::TodoTick{TodoSource::note(id), created, 0, u"call Anna", false, later}};
                  },
                  "SELECT body FROM notes", {{"- [ ] call Anna"}}},
        StoreCase{"aTickInAMeeting",
                  [](AppDatabase& db) {
                      insertMeeting(db, 7, later, std::nullopt, "Standup", "- [ ] ship it");
                      return UserWrite{UserWrite::TodoTick{TodoSource::meeting(7), created, 0, u"ship it", false, later}};
                  },
                  "SELECT notes FROM meetings", {{"- [ ] ship it"}}},
        // Ended at its own start, the later meeting would have no length at all.
        StoreCase{"aMeetingsEnd",
                  [](AppDatabase& db) {
                      insertMeeting(db, 7, later, std::nullopt, "Teams meeting 15:45");
                      return UserWrite{UserWrite::MeetingEnd{7, created, created + Seconds(900)}};
                  },
                  "SELECT ifnull(ended_at, 'open') FROM meetings", {{"open"}}},
        StoreCase{"aMeetingsEndKeptByAnEarlierVersionWithoutItsStart",
                  [](AppDatabase& db) {
                      insertMeeting(db, 7, later, std::nullopt, "Teams meeting 15:45");
                      return UserWrite{UserWrite::MeetingEnd{7, std::nullopt, created + Seconds(900)}};
                  },
                  "SELECT ifnull(ended_at, 'open') FROM meetings", {{"open"}}},
        // A day later to the minute, the default title is the same.
        StoreCase{"aMeetingsTitle",
                  [](AppDatabase& db) {
                      insertMeeting(db, 7, created + Seconds(86'400), std::nullopt, "Teams meeting 13:45");
                      return UserWrite{UserWrite::MeetingTitle{7, created, "Design review", "Teams meeting 13:45"}};
                  },
                  "SELECT title FROM meetings", {{"Teams meeting 13:45"}}},
        // Set back to pending, the other moment would go to the model again.
        StoreCase{"aMomentsNote",
                  [](AppDatabase& db) {
                      NewScreenshot other = shot;
                      other.takenAt = later;
                      other.path = "marked/2025-12-06/2.jpg";
                      const auto id = analysedMoment(db, other, "Theirs");
                      return UserWrite{UserWrite::MomentNote{id, shot.takenAt, shot.path, "Mine"}};
                  },
                  "SELECT note, status FROM screenshots", {{"Theirs", "done"}}},
        StoreCase{"aNotesDeletion",
                  [](AppDatabase& db) {
                      const auto id = storedNote(db, u"newer", later);
                      return UserWrite{UserWrite::NoteDeletion{id, created}};
                  },
                  "SELECT body FROM notes", {{"newer"}}},
        StoreCase{"aClipsDeletion",
                  [](AppDatabase& db) {
                      insertClip(db, 3, later, later, "https://example.org/b", "B", "text");
                      return UserWrite{UserWrite::ClipDeletion{3, created}};
                  },
                  "SELECT title FROM web_clips", {{"B"}}},
        StoreCase{"aMeetingsNotes",
                  [](AppDatabase& db) {
                      insertMeeting(db, 7, later, std::nullopt, "Later meeting", "their notes");
                      return UserWrite{UserWrite::MeetingNotes{7, created, "Old title", "old notes"}};
                  },
                  "SELECT title, notes FROM meetings", {{"Later meeting", "their notes"}}}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return info.param.name; });

// What the file holds of a start's restore cut short: the writes before the cut landed, the file is
// untouched, and the next start restores the same file again.
struct CutCase {
    std::string name;
    std::function<void(AppDatabase& db)> setUp;
    std::vector<UserWrite> kept;
    std::string query;
    std::vector<Row> expected;
};

void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReplayCutShortTest : public Sandbox, public ::testing::WithParamInterface<CutCase> {
protected:
    const Instant nextStart = created + Seconds(86'400);

    // A data folder with the case's rows and its writes kept at a quit.
    fs::path dataFolderWithKeptWrites(const std::string& name)
    {
        const fs::path folder = sandbox() / name;
        fs::create_directories(folder);
        GetParam().setUp(*AppDatabase::open(folder));
        std::vector<UnsavedNotes::Write> entries;
        for (const UserWrite& write : GetParam().kept)
            entries.push_back(write.toJson());
        UnsavedNotes::keep(folder, {}, entries);
        return folder;
    }

    int restore(const fs::path& folder, const std::shared_ptr<AppDatabase>& database,
                const std::function<void()>& afterEach = {})
    {
        return UnsavedNotes::restore(folder, database, nextStart,
                                     [&](const UnsavedNotes::Write& entry, const std::string& id, const SetAside& setAside) {
                                         const auto replayed = UserWrite::replayKept(database, entry, id, setAside);
                                         if (afterEach)
                                             afterEach();
                                         return replayed;
                                     });
    }

    // The start's restore in a process of its own that ends at once, as by kill -9, right after the
    // `cut`-th kept write landed.
    void restoreKilledAfter(const fs::path& folder, int cut)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int landed = 0;
            try {
                restore(folder, AppDatabase::open(folder), [&] {
                    if (++landed == cut)
                        ::_exit(0);
                });
            } catch (const std::exception&) {
                ::_exit(2);
            }
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }

    LogCapture log;
};

TEST_P(ReplayCutShortTest, theNextStartGivesWhatOneWholeRestoreGives)
{
    const auto& kept = GetParam().kept;
    for (int cut = 0; cut <= static_cast<int>(kept.size()); ++cut) {
        SCOPED_TRACE(cut == 0 ? std::string("not cut short") : "killed after " + std::to_string(cut));
        const fs::path folder = dataFolderWithKeptWrites("cut" + std::to_string(cut));
        if (cut > 0)
            ASSERT_NO_FATAL_FAILURE(restoreKilledAfter(folder, cut));
        ASSERT_TRUE(fs::exists(folder / UnsavedNotes::fileName));

        const auto database = AppDatabase::open(folder);
        restore(folder, database);
        EXPECT_EQ(queryRows(*database, GetParam().query), GetParam().expected);
        EXPECT_FALSE(fs::exists(folder / UnsavedNotes::fileName));
        EXPECT_EQ(queryInt(*database, "SELECT count(*) FROM stored_kept_writes"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ReplayCutShortTest,
    ::testing::Values(
        // Replayed again, the todo would find its note gone and make a Todos note anew.
        CutCase{"aNewTodoThenTheDeletionOfItsNote",
                [](AppDatabase& db) {
                    insertNote(db, created - Seconds(1800), "Todos", "- [ ] first");
                    insertNote(db, created - Seconds(600), "Plan", "a plan");
                },
                {UserWrite{UserWrite::NewTodo{u"Water the plants", day, created}},
                 UserWrite{UserWrite::NoteDeletion{1, created - Seconds(1800)}}},
                "SELECT id, title FROM notes",
                {{"2", "Plan"}}},
        CutCase{"twoEqualNewTodos", [](AppDatabase&) {},
                {UserWrite{UserWrite::NewTodo{u"Water the plants", day, created}},
                 UserWrite{UserWrite::NewTodo{u"Water the plants", day, created + Seconds(60)}}},
                "SELECT body FROM notes",
                {{"- [ ] Water the plants\n- [ ] Water the plants"}}},
        CutCase{"aTickAndItsUndo",
                [](AppDatabase& db) { insertNote(db, created, "Plan", "- [ ] call Anna"); },
                {UserWrite{UserWrite::TodoTick{TodoSource::note(1), created, 0, u"call Anna", false, created}},
                 UserWrite{UserWrite::TodoTick{TodoSource::note(1), created, 0, u"call Anna", true, created}},
                 UserWrite{UserWrite::TodoTick{TodoSource::note(1), created, 0, u"call Anna", false, created}}},
                "SELECT body FROM notes",
                {{"- [x] call Anna"}}},
        CutCase{"aMarkedMomentAndItsNote", [](AppDatabase&) {},
                {UserWrite{UserWrite::MarkedMoment{shot}},
                 UserWrite{UserWrite::MomentNote{std::nullopt, shot.takenAt, shot.path, "Found it"}}},
                "SELECT status, note FROM screenshots",
                {{"pending", "Found it"}}},
        CutCase{"aMeetingsEndTitleAndNotes",
                [](AppDatabase& db) { insertMeeting(db, 7, created, std::nullopt, "Teams meeting 13:45"); },
                {UserWrite{UserWrite::MeetingTitle{7, created, "Design review", "Teams meeting 13:45"}},
                 UserWrite{UserWrite::MeetingNotes{7, created, "Design review", "- decided on B"}},
                 UserWrite{UserWrite::MeetingEnd{7, created, created + Seconds(900)}}},
                "SELECT title, notes, ended_at FROM meetings",
                {{"Design review", "- decided on B", std::to_string(epochMillis(created + Seconds(900)))}}}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

// Records as an earlier version kept them, without what now tells a row from one that took its id.
TEST(UserWriteRecordTest, recordsOfAnEarlierVersionAreReadAsTheyCame)
{
    const auto at = epochMillis(created);
    const Json::Value moment = Json::parse(R"({"takenAt": )" + std::to_string(at)
                                           + R"(, "tzOffset": 0, "displayId": 1, "path": "marked/1.jpg", "width": 800,
                                                "height": 600, "scope": "window"})")
                                   .value();
    struct Case {
        Json::Value entry;
        std::optional<UserWrite> read;
    };
    const Case cases[] = {
        // A meeting that took the id since began after the end: the end tells them apart by itself.
        {{{"kind", "meetingEnd"}, {"meetingId", 7}, {"at", at}}, UserWrite{UserWrite::MeetingEnd{7, std::nullopt, created}}},
        {{{"kind", "momentNote"}, {"note", "x"}, {"moment", moment}},
         UserWrite{UserWrite::MomentNote{std::nullopt, created, "marked/1.jpg", "x"}}},
        // Its id alone may name another row by now, whose text or default title matches as well: set
        // aside, where its text can still be read.
        {{{"kind", "momentNote"}, {"note", "x"}, {"screenshotId", 3}}, std::nullopt},
        {{{"kind", "todoTick"}, {"source", "note"}, {"sourceId", 4}, {"line", 0}, {"text", "a"}, {"done", false}, {"at", at}},
         std::nullopt},
        {{{"kind", "meetingTitle"}, {"meetingId", 7}, {"to", "B"}, {"ifCurrent", "A"}}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserWrite::fromJson(c.entry), c.read) << c.entry.dump();
}

TEST(UserWriteRecordTest, anEndKeptByAnEarlierVersionEndsTheMeetingThatHadBegunByThen)
{
    auto db = AppDatabase::inMemory();
    insertMeeting(*db, 7, created, std::nullopt, "Standup");
    UserWrite::fromJson({{"kind", "meetingEnd"}, {"meetingId", 7}, {"at", epochMillis(created + Seconds(900))}})
        ->replay(db, "kept-1");
    EXPECT_EQ(queryRows(*db, "SELECT ended_at FROM meetings"),
              std::vector<Row>{{std::to_string(epochMillis(created + Seconds(900)))}});
}

TEST(UserWriteRecordTest, anEntryOfAnotherKindOrWithAMissingOrDamagedFieldIsNotARecord)
{
    const auto at = epochMillis(created);
    const Json::Value tick = {{"kind", "todoTick"}, {"source", "note"}, {"sourceId", 1}, {"line", 0},
                              {"text", "a"}, {"done", false}, {"at", at}, {"sourceTime", at}};
    const Json::Value todo = {{"kind", "newTodo"}, {"text", "a"}, {"dayStart", epochMillis(day.start)},
                              {"dayEnd", epochMillis(day.end)}, {"at", at}};
    const Json::Value end = {{"kind", "meetingEnd"}, {"meetingId", 7}, {"startedAt", at}, {"at", at}};
    const Json::Value note = {{"kind", "momentNote"}, {"screenshotId", 3}, {"takenAt", at}, {"path", "m.jpg"}, {"note", "x"}};
    const Json::Value moment = {{"kind", "markedMoment"}, {"moment", UserWrite{UserWrite::MarkedMoment{shot}}.toJson()["moment"]}};
    ASSERT_TRUE(UserWrite::fromJson(tick) && UserWrite::fromJson(todo) && UserWrite::fromJson(end)
                && UserWrite::fromJson(note) && UserWrite::fromJson(moment));

    const auto with = [](Json::Value entry, const Json::Value::json_pointer& field, Json::Value value) {
        entry[field] = std::move(value);
        return entry;
    };
    using Pointer = Json::Value::json_pointer;
    const std::uint64_t beyondSigned = std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1;
    const Json::Value damaged[] = {
        {{"kind", "somethingElse"}},
        with(end, Pointer("/kind"), 7),
        {{"kind", "meetingEnd"}, {"meetingId", 7}},
        {{"kind", "todoTick"}, {"source", "clip"}, {"sourceId", 1}, {"line", 0}, {"text", "a"}, {"done", false}, {"at", 0}},
        // Instants outside the years 1 to 9999, or not whole milliseconds.
        with(todo, Pointer("/at"), std::numeric_limits<std::int64_t>::max()),
        with(todo, Pointer("/at"), std::numeric_limits<std::int64_t>::min()),
        with(todo, Pointer("/at"), 253'402'300'800'000LL),
        with(todo, Pointer("/dayStart"), -62'167'219'200'000LL),
        with(todo, Pointer("/dayEnd"), beyondSigned),
        with(todo, Pointer("/at"), 1.5),
        with(todo, Pointer("/at"), "1765029900000"),
        with(tick, Pointer("/sourceTime"), 253'402'300'800'000LL),
        with(end, Pointer("/startedAt"), std::numeric_limits<std::int64_t>::min()),
        with(note, Pointer("/takenAt"), std::numeric_limits<std::int64_t>::max()),
        with(moment, Pointer("/moment/takenAt"), std::numeric_limits<std::int64_t>::max()),
        // A day that ends before it starts.
        with(with(todo, Pointer("/dayStart"), epochMillis(day.end)), Pointer("/dayEnd"), epochMillis(day.start)),
        // Ids no row has, numbers past their fields' range, fields of another type.
        with(tick, Pointer("/sourceId"), 0),
        with(end, Pointer("/meetingId"), -7),
        with(end, Pointer("/meetingId"), beyondSigned),
        with(note, Pointer("/screenshotId"), "3"),
        with(tick, Pointer("/line"), -1),
        with(tick, Pointer("/line"), 2'147'483'648LL),
        with(tick, Pointer("/done"), 1),
        with(moment, Pointer("/moment/tzOffset"), 1LL << 40),
        with(moment, Pointer("/moment/displayId"), -1),
        with(note, Pointer("/note"), 5),
    };
    for (const Json::Value& entry : damaged)
        EXPECT_FALSE(UserWrite::fromJson(entry)) << entry.dump();
}

class KeptRecordTest : public Sandbox {
protected:
    // The start's replay of kept records into the database.
    static UnsavedNotes::Replay replayInto(const std::shared_ptr<AppDatabase>& db)
    {
        return [db](const UnsavedNotes::Write& entry, const std::string& id, const SetAside& setAside) {
            return UserWrite::replayKept(db, entry, id, setAside);
        };
    }

    static Json::Value readJson(const fs::path& file)
    {
        std::ifstream in(file);
        return Json::parse(std::string(std::istreambuf_iterator<char>(in), {})).value_or(Json::Value());
    }

    // The records set aside in the folder's first file of them.
    static std::vector<std::optional<UserWrite>> setAsideIn(const fs::path& folder)
    {
        std::vector<std::optional<UserWrite>> records;
        for (const Json::Value& entry : readJson(folder / "unsaved-notes.json.unreadable"))
            records.push_back(UserWrite::fromJson(entry));
        return records;
    }

    LogCapture log;
};

// A damaged record never reaches the time arithmetic: it is set aside like a damaged note, and the
// records after it are stored.
TEST_F(KeptRecordTest, aDamagedRecordIsSetAsideAndTheRecordsAfterItAreStored)
{
    const auto db = AppDatabase::inMemory();
    Json::Value farOff = UserWrite{UserWrite::NewTodo{u"far off", day, created}}.toJson();
    farOff["at"] = std::numeric_limits<std::int64_t>::max();
    Json::Value mistyped = UserWrite{UserWrite::MeetingEnd{7, created, created}}.toJson();
    mistyped["at"] = "soon";
    UnsavedNotes::keep(sandbox(), {}, {farOff, mistyped, UserWrite{UserWrite::NewTodo{u"near", day, created}}.toJson()});

    const int stored = UnsavedNotes::restore(sandbox(), db, created, replayInto(db));
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(queryRows(*db, "SELECT body FROM notes"), std::vector<Row>{{"- [ ] near"}});
    std::ifstream aside(sandbox() / "unsaved-notes.json.unreadable");
    const auto setAside = Json::parse(std::string(std::istreambuf_iterator<char>(aside), {})).value();
    ASSERT_EQ(setAside.size(), 2u);
    EXPECT_EQ(setAside[0]["at"], farOff["at"]);
    EXPECT_EQ(setAside[1]["at"], "soon");
}

// An earlier version kept a title or a tick without the start of its meeting or note; the meeting or
// note that took the id since matches the rest of it, and must keep what it holds.
TEST_F(KeptRecordTest, aRecordOfAnEarlierVersionWithoutItsRowsStartIsSetAsideAndChangesNoRow)
{
    struct Case {
        std::string name;
        Json::Value entry;
        std::string query;
        std::vector<Row> stored;
    };
    const Case cases[] = {
        {"meetingTitle",
         {{"kind", "meetingTitle"}, {"meetingId", 7}, {"to", "Design review"}, {"ifCurrent", "Teams meeting 13:45"}},
         "SELECT title FROM meetings", {{"Teams meeting 13:45"}}},
        {"todoTick",
         {{"kind", "todoTick"}, {"source", "note"}, {"sourceId", 1}, {"line", 0}, {"text", "call Anna"},
          {"done", false}, {"at", epochMillis(created)}},
         "SELECT body FROM notes", {{"- [ ] call Anna"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = sandbox() / c.name;
        fs::create_directories(folder);
        const auto db = AppDatabase::open(folder);
        // A day later to the minute, the default title is the same.
        insertMeeting(*db, 7, created + Seconds(86'400), std::nullopt, "Teams meeting 13:45");
        insertNote(*db, later, "Plan", "- [ ] call Anna");
        UnsavedNotes::keep(folder, {}, {c.entry});

        const int stored = UnsavedNotes::restore(folder, db, later, replayInto(db));
        EXPECT_EQ(stored, 0);
        EXPECT_EQ(queryRows(*db, c.query), c.stored);
        std::ifstream aside(folder / "unsaved-notes.json.unreadable");
        const auto setAside = Json::parse(std::string(std::istreambuf_iterator<char>(aside), {})).value();
        ASSERT_EQ(setAside.size(), 1u);
        EXPECT_EQ(setAside[0]["kind"], c.name);
        EXPECT_FALSE(fs::exists(folder / UnsavedNotes::fileName));
    }
}

// A kept moment the store refuses at a start takes its note aside with it: the note would find no row,
// and its text would be in no file.
TEST_F(KeptRecordTest, aKeptMomentTheStoreRefusesGoesAsideWithItsNote)
{
    const auto db = AppDatabase::inMemory();
    refuseWrites(*db, "screenshots", "INSERT");
    const UserWrite moment{UserWrite::MarkedMoment{shot}};
    const UserWrite note{UserWrite::MomentNote{std::nullopt, shot.takenAt, shot.path, "Found it"}};
    UnsavedNotes::keep(sandbox(), {}, {moment.toJson(), note.toJson()});

    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, created, replayInto(db)), 0);
    EXPECT_THAT(setAsideIn(sandbox()), ElementsAre(moment, note));
    EXPECT_THAT(log.lines(), Not(Contains(HasSubstr("stored a momentNote"))));
    EXPECT_FALSE(fs::exists(sandbox() / UnsavedNotes::fileName));
}

// Rows gone since the quit: text typed for one goes aside, where it can be read; a tick or deletion of one
// has nothing left to do. None of them is stored, nor said to be.
TEST_F(KeptRecordTest, aKeptWriteThatFindsNoRowIsNotStoredAndItsTypedTextGoesAside)
{
    const auto db = AppDatabase::inMemory();
    const UserWrite notes{UserWrite::MeetingNotes{7, created, "Design review", "- decided on B"}};
    const UserWrite skipped{UserWrite::MomentNote{std::nullopt, shot.takenAt, shot.path, std::nullopt}};
    const UserWrite deletion{UserWrite::NoteDeletion{4, created}};
    const UserWrite tick{UserWrite::TodoTick{TodoSource::note(4), created, 0, u"call Anna", false, created}};
    UnsavedNotes::keep(sandbox(), {}, {notes.toJson(), skipped.toJson(), deletion.toJson(), tick.toJson()});

    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, created, replayInto(db)), 0);
    EXPECT_THAT(setAsideIn(sandbox()), ElementsAre(notes));
    for (const std::string kind : {"meetingNotes", "momentNote", "noteDeletion", "todoTick"})
        EXPECT_THAT(log.lines(), Not(Contains("Quillmere: stored a " + kind + " kept at the last quit")));
    EXPECT_THAT(log.lines(), Contains("Quillmere: a noteDeletion kept at the last quit found no row to change"));
}

// The tick of a todo whose new todo the store refused would flip the nearest todo of the same text: it
// goes aside with the new todo, and the older todo stays as it was.
TEST_F(KeptRecordTest, aTickOfANewTodoTheStoreRefusesGoesAsideWithItAndTicksNoOtherTodo)
{
    const auto db = AppDatabase::inMemory();
    const auto todos = NoteStore(db).insert(created, u"Todos", u"- [ ] Call Bob", std::nullopt, TimeZone::fixed(0));
    refuseWrites(*db, "notes", "UPDATE", "instr(NEW.body, char(10)) > 0");
    const UserWrite added{UserWrite::NewTodo{u"Call Bob", day, created + Seconds(60)}};
    const UserWrite tick{UserWrite::TodoTick{TodoSource::note(todos), created, 1, u"Call Bob", false, created + Seconds(120)}};
    UnsavedNotes::keep(sandbox(), {}, {added.toJson(), tick.toJson()});

    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, created, replayInto(db)), 0);
    EXPECT_EQ(queryRows(*db, "SELECT body FROM notes"), std::vector<Row>{{"- [ ] Call Bob"}});
    EXPECT_THAT(setAsideIn(sandbox()), ElementsAre(added, tick));
}

// Each record names what the person made and where, as it reads back from the unsaved-notes file; a
// record of an earlier version, without the title its sentence names, says it plainly.
TEST(UserWriteRecordTest, describesWhatThePersonMadeAndWhere)
{
    const DefaultLocale english("en_GB");
    // Five hours behind UTC: a moment says the time of its own offset, a record without one the zone's.
    const ScopedTz newYork("America/New_York");
    const Instant sevenPastSevenUtc = created - Seconds(6 * 3600 + 58 * 60);
    NewScreenshot moment = shot;
    moment.takenAt = sevenPastSevenUtc;
    moment.tzOffset = 3600;
    const auto tick = [](TodoSource source, std::u16string text, std::optional<std::u16string> title) {
        return UserWrite{UserWrite::TodoTick{source, created, 0, std::move(text), false, created, std::move(title)}};
    };
    const std::pair<UserWrite, std::string> cases[] = {
        {tick(TodoSource::note(1), u"Call Bob", u"Calls"), "the tick of 'Call Bob' in the note 'Calls'"},
        {tick(TodoSource::meeting(7), u"Send minutes", u"Standup"), "the tick of 'Send minutes' in the meeting 'Standup'"},
        {tick(TodoSource::note(1), u"Call Bob", std::nullopt), "the tick of 'Call Bob' in a note"},
        {tick(TodoSource::note(1), u"Call Bob", u" "), "the tick of 'Call Bob' in a note"},
        {tick(TodoSource::note(1), u"Call Bob", u"Quarterly planning with the whole design team"),
         "the tick of 'Call Bob' in the note 'Quarterly planning with\u2026'"},
        // Cut before a character outside the basic plane, never between its halves.
        {tick(TodoSource::note(1), u"aaaaaaaaaaaaaaaaaaaaaa\U0001F600 and more", u"Calls"),
         "the tick of 'aaaaaaaaaaaaaaaaaaaaaa\u2026' in the note 'Calls'"},
        {UserWrite{UserWrite::NewTodo{u"  Call Bob\n", day, created}}, "a new todo 'Call Bob'"},
        {UserWrite{UserWrite::NoteDeletion{1, created, u"Calls"}}, "the deletion of the note 'Calls'"},
        {UserWrite{UserWrite::NoteDeletion{1, created}}, "the deletion of a note"},
        {UserWrite{UserWrite::ClipDeletion{1, created, "Bread recipes"}}, "the deletion of the clip 'Bread recipes'"},
        {UserWrite{UserWrite::ClipDeletion{1, created}}, "the deletion of a clip"},
        {UserWrite{UserWrite::MarkedMoment{moment}}, "a marked moment of 08:07"},
        {UserWrite{UserWrite::MomentNote{std::nullopt, sevenPastSevenUtc, shot.path, "x"}},
         "the note of the marked moment of 02:07"},
        {UserWrite{UserWrite::MeetingEnd{7, created, created + Seconds(900)}}, "the end of the meeting of 09:05"},
        {UserWrite{UserWrite::MeetingEnd{7, std::nullopt, created + Seconds(900)}}, "the end of a meeting"},
        {UserWrite{UserWrite::MeetingTitle{7, created, "Design review", "Teams meeting 13:45"}},
         "the title 'Design review' of a meeting"},
        {UserWrite{UserWrite::MeetingNotes{7, created, "Standup", "- decided on B"}}, "the notes of the meeting 'Standup'"},
    };
    for (const auto& [write, description] : cases) {
        const auto kept = UserWrite::fromJson(write.toJson());
        ASSERT_TRUE(kept.has_value()) << write.toJson().dump();
        EXPECT_EQ(kept->description(), description) << write.toJson().dump();
    }
}

TEST(UserWriteRecordTest, eachRecordFailsWithTheLineOfItsOwnWork)
{
    const std::pair<UserWrite, std::string> lines[] = {
        {UserWrite{UserWrite::TodoTick{TodoSource::note(1), created, 0, u"a", false, created}}, "saving todo"},
        {UserWrite{UserWrite::NewTodo{u"a", day, created}}, "adding todo"},
        {UserWrite{UserWrite::NoteDeletion{1, created}}, "deleting note"},
        {UserWrite{UserWrite::ClipDeletion{1, created}}, "deleting clip"},
        {UserWrite{UserWrite::MarkedMoment{shot}}, "marked capture"},
        {UserWrite{UserWrite::MomentNote{std::nullopt, created, shot.path, "x"}}, "saving note"},
        {UserWrite{UserWrite::MomentNote{3, created, shot.path, "x"}}, "updating note"},
        {UserWrite{UserWrite::MeetingEnd{7, created, created}}, "ending meeting"},
        {UserWrite{UserWrite::MeetingTitle{7, created, "B", "A"}}, "saving meeting title"},
        {UserWrite{UserWrite::MeetingNotes{7, created, "B", "notes"}}, "saving meeting notes"},
    };
    for (const auto& [write, work] : lines)
        EXPECT_EQ(write.failureWork(), work) << write.toJson().dump();
}

} // namespace
} // namespace quillmere::test
