#include "app/shell/UserWrites.h"

#include "core/base/Json.h"
#include "core/base/TimeZone.h"
#include "core/notes/NoteStore.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/ForeignWrite.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillmere::test {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
namespace fs = std::filesystem;

const Instant addedAt = instantFromEpochSeconds(1'765'029'900);

Json::Value readJson(const fs::path& file)
{
    std::ifstream in(file);
    return Json::parse(std::string(std::istreambuf_iterator<char>(in), {})).value_or(Json::Value());
}

UserWrite newTodo(const std::u16string& text)
{
    return UserWrite{UserWrite::NewTodo{text, {addedAt - Seconds(3600), addedAt + Seconds(20 * 3600)}, addedAt}};
}

// The road over a data folder's database, as the application opens it: writes of threads other than the
// main one wait for another program until they land or the quit.
class UserWritesTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        AppDatabase::WriteWait wait;
        wait.untilStopped = true;
        wait.timeout = 100ms;
        db = AppDatabase::open(sandbox(), {}, wait);
        road = std::make_unique<UserWrites>(db, loop, sandbox(), 10ms);
    }

    std::string todos() { return queryRows(*db, "SELECT ifnull(max(body), '') FROM notes").at(0).at(0); }

    // The records in the run's file of writes set aside.
    std::vector<std::optional<UserWrite>> setAside() const
    {
        std::vector<std::optional<UserWrite>> records;
        for (const Json::Value& entry : readJson(sandbox() / "unsaved-notes.json.unreadable"))
            records.push_back(UserWrite::fromJson(entry));
        return records;
    }

    // The database says so once a write has waited past its timeout.
    bool aWriteWaitsPastItsTimeout()
    {
        return waitUntil([&] {
            const auto lines = log.lines();
            return std::any_of(lines.begin(), lines.end(),
                               [](const std::string& line) { return line.find("the write waits for it") != std::string::npos; });
        });
    }

    LogCapture log;
    TestClock clock{addedAt};
    ManualMainLoop loop{clock};
    std::shared_ptr<AppDatabase> db;
    std::unique_ptr<UserWrites> road;
};

TEST_F(UserWritesTest, writesLandInOrderPastAnotherProgramsLongWriteAndThenTellTheMainLoop)
{
    ForeignWrite other(sandbox());
    int landed = 0;
    road->post(newTodo(u"first"), [&] { ++landed; });
    road->post(newTodo(u"second"), [&] { ++landed; });
    ASSERT_TRUE(aWriteWaitsPastItsTimeout());
    EXPECT_EQ(road->pending().size(), 2u);
    other.release();
    ASSERT_TRUE(waitUntil([&] { return road->pending().empty(); }));
    EXPECT_EQ(todos(), "- [ ] first\n- [ ] second");
    EXPECT_EQ(landed, 0); // on the main loop only
    // Posted to it once each write is off the road.
    EXPECT_TRUE(waitUntil([&] {
        loop.runPending();
        return landed == 2;
    }));
}

TEST_F(UserWritesTest, aStopUnderAnotherProgramsLockEndsAtOnceAndHandsBackWhatHasNotLanded)
{
    road->post(newTodo(u"landed"));
    ASSERT_TRUE(waitUntil([&] { return road->pending().empty(); }));
    ForeignWrite other(sandbox());
    bool told = false;
    road->post(newTodo(u"waiting"), [&] { told = true; });
    road->post(newTodo(u"behind it"));
    ASSERT_TRUE(aWriteWaitsPastItsTimeout());

    const auto asked = std::chrono::steady_clock::now();
    const std::vector<UserWrite> kept = road->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 500ms);
    EXPECT_THAT(kept, ElementsAre(newTodo(u"waiting"), newTodo(u"behind it")));
    // A write after the stop is handed back too.
    road->post(newTodo(u"after"));
    EXPECT_EQ(road->pending().size(), 3u);
    other.release();
    loop.runPending();
    EXPECT_FALSE(told);
    EXPECT_EQ(todos(), "- [ ] landed");
}

TEST_F(UserWritesTest, aWriteThatMeetsAFullDiskIsToldAndTriedAgainUntilItLandsAheadOfTheOnesBehindIt)
{
    fillTheDisk(*db);
    const std::u16string large(20'000, u'a'); // needs pages of its own
    int landed = 0;
    std::vector<std::pair<std::string, bool>> failures;
    road->post(newTodo(large), [&] { ++landed; },
               [&](const std::string& error, bool givenUp) { failures.emplace_back(error, givenUp); });
    road->post(newTodo(u"behind it"), [&] { ++landed; });
    // Far past the tries a refusal gets, it is still on the road, and so is the write behind it.
    ASSERT_TRUE(waitUntil([&] {
        loop.runPending();
        return failures.size() >= 2 * UserWrites::refusedTries;
    }));
    EXPECT_EQ(road->pending(), (std::vector{newTodo(large), newTodo(u"behind it")}));
    EXPECT_EQ(failures.front(), std::pair(std::string("the diary cannot be written: its disk is full"), false));
    EXPECT_TRUE(std::none_of(failures.begin(), failures.end(), [](const auto& failure) { return failure.second; }));
    EXPECT_EQ(todos(), "");
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("Quillmere: adding todo failed: "); }));

    freeTheDisk(*db);
    ASSERT_TRUE(waitUntil([&] {
        loop.runPending();
        return landed == 2;
    }));
    EXPECT_TRUE(road->pending().empty());
    EXPECT_EQ(todos(), "- [ ] " + std::string(large.begin(), large.end()) + "\n- [ ] behind it");
    EXPECT_FALSE(std::filesystem::exists(sandbox() / "unsaved-notes.json.unreadable"));
}

TEST_F(UserWritesTest, aWriteTheStoreRefusesIsSetAsideAfterAFewTriesAndTheWritesBehindItLand)
{
    const std::int64_t plan = NoteStore(db).insert(addedAt, u"Plan", u"- [ ] call Anna", std::nullopt, TimeZone::fixed(0));
    const std::int64_t old = NoteStore(db).insert(addedAt, u"Old", u"gone", std::nullopt, TimeZone::fixed(0));
    refuseWrites(*db, "notes", "UPDATE", "NEW.body = '- [x] call Anna'");
    const UserWrite tick{UserWrite::TodoTick{TodoSource::note(plan), addedAt, 0, u"call Anna", false, addedAt}};
    std::vector<std::pair<std::string, bool>> failures;
    bool tickLanded = false;
    road->post(tick, [&] { tickLanded = true; }, [&](const std::string& error, bool givenUp) { failures.emplace_back(error, givenUp); });
    road->post(newTodo(u"behind it"));
    road->post(UserWrite{UserWrite::NoteDeletion{old, addedAt}});
    ASSERT_TRUE(waitUntil([&] { return road->pending().empty(); }));
    // The last failure is told once the tick is off the road.
    ASSERT_TRUE(waitUntil([&] {
        loop.runPending();
        return !failures.empty() && failures.back().second;
    }));

    EXPECT_EQ(queryRows(*db, "SELECT title, body FROM notes ORDER BY id"),
              (std::vector<Row>{{"Plan", "- [ ] call Anna"}, {"Todos", "- [ ] behind it"}}));
    const fs::path aside = sandbox() / "unsaved-notes.json.unreadable";
    EXPECT_EQ(failures.size(), static_cast<std::size_t>(UserWrites::refusedTries));
    EXPECT_EQ(failures.back(),
              std::pair("the tick of 'call Anna' in a note, set aside in " + aside.string() + ": " + refusedWrite, true));
    EXPECT_FALSE(tickLanded);
    EXPECT_EQ(UserWrite::fromJson(readJson(aside).at(0)), tick);
    EXPECT_THAT(log.lines(),
                Contains("Quillmere: set the tick of 'call Anna' in a note that cannot be stored aside in " + aside.string()));
    EXPECT_EQ(road->stop(), std::vector<UserWrite>());
}

// The note typed for a marked moment the store refused would find no row: it goes aside with its moment,
// where its text can be read, whether it reached the road before or after the moment was given up.
TEST_F(UserWritesTest, theNoteOfAMarkedMomentSetAsideGoesAsideWithIt)
{
    const NewScreenshot shot{addedAt, 0, 1, "marked/2025-12-06/1.jpg", 800, 600,
                             ForegroundState{"org.example.Editor", "Editor", "draft.txt", std::nullopt},
                             ScreenshotKind::marked, ScreenshotScope::window};
    refuseWrites(*db, "screenshots", "INSERT", "1");
    const UserWrite moment{UserWrite::MarkedMoment{shot}};
    const UserWrite early{UserWrite::MomentNote{std::nullopt, addedAt, shot.path, "typed at once"}};
    const UserWrite late{UserWrite::MomentNote{std::nullopt, addedAt, shot.path, "typed later"}};
    std::vector<std::string> givenUp;
    const auto told = [&](const std::string& error, bool last) {
        if (last)
            givenUp.push_back(error);
    };
    road->post(moment, {}, told);
    road->post(early, {}, told);
    road->post(newTodo(u"behind it"));
    ASSERT_TRUE(waitUntil([&] { return road->pending().empty(); }));
    road->post(late, {}, told);
    ASSERT_TRUE(waitUntil([&] {
        loop.runPending();
        return road->pending().empty() && givenUp.size() == 3;
    }));

    EXPECT_EQ(todos(), "- [ ] behind it");
    // One file for the run's writes set aside.
    EXPECT_THAT(setAside(), ElementsAre(moment, early, late));
    EXPECT_FALSE(fs::exists(sandbox() / "unsaved-notes.json.unreadable.2"));
    ASSERT_EQ(givenUp.size(), 3u);
    EXPECT_EQ(givenUp[2], late.description() + ", set aside in " + (sandbox() / "unsaved-notes.json.unreadable").string()
                              + ": it was made for " + moment.description() + ", which was set aside");
}

// A store that cannot be written at all (here a read-only file) fails each write alike: nothing is set
// aside, the person is told plainly why, and every write lands, in order and once, when it can be written.
TEST_F(UserWritesTest, writesToAStoreThatCannotBeWrittenWaitOnTheRoadAndLandOnceItCanBe)
{
    // A database of one connection, which the test can make writable again.
    road.reset();
    db = AppDatabase::inMemory();
    road = std::make_unique<UserWrites>(db, loop, sandbox(), 10ms);
    const std::int64_t plan = NoteStore(db).insert(addedAt, u"Plan", u"- [ ] call Anna", std::nullopt, TimeZone::fixed(0));
    const std::int64_t old = NoteStore(db).insert(addedAt, u"Old", u"gone", std::nullopt, TimeZone::fixed(0));
    makeReadOnly(*db);
    std::vector<std::pair<std::string, bool>> failures;
    const auto told = [&](const std::string& error, bool givenUp) { failures.emplace_back(error, givenUp); };
    road->post(UserWrite{UserWrite::TodoTick{TodoSource::note(plan), addedAt, 0, u"call Anna", false, addedAt}}, {}, told);
    road->post(newTodo(u"behind it"), {}, told);
    road->post(UserWrite{UserWrite::NoteDeletion{old, addedAt}}, {}, told);
    // Far past the tries a refusal gets, all three are still on the road.
    ASSERT_TRUE(waitUntil([&] {
        loop.runPending();
        return failures.size() >= 2 * UserWrites::refusedTries;
    }));
    EXPECT_EQ(road->pending().size(), 3u);
    for (const auto& failure : failures)
        EXPECT_EQ(failure, std::pair(std::string("the diary cannot be written: its file is read-only"), false));
    EXPECT_FALSE(fs::exists(sandbox() / "unsaved-notes.json.unreadable"));

    makeWritable(*db);
    ASSERT_TRUE(waitUntil([&] { return road->pending().empty(); }));
    EXPECT_EQ(queryRows(*db, "SELECT title, body FROM notes ORDER BY id"),
              (std::vector<Row>{{"Plan", "- [x] call Anna"}, {"Todos", "- [ ] behind it"}}));
}

// Ticked while it was on its way, a new todo the store then refused takes its tick aside with it: the
// tick would flip the older todo of the same text.
TEST_F(UserWritesTest, aTickOfANewTodoSetAsideGoesAsideWithItAndTicksNoOtherTodo)
{
    const auto note = NoteStore(db).insert(addedAt, u"Todos", u"- [ ] Call Bob", std::nullopt, TimeZone::fixed(0));
    refuseWrites(*db, "notes", "UPDATE", "instr(NEW.body, char(10)) > 0");
    // As typed, before the note trims it.
    const UserWrite added = newTodo(u" Call Bob ");
    const UserWrite tick{UserWrite::TodoTick{TodoSource::note(note), addedAt, 1, u"Call Bob", false, addedAt}};
    road->post(added);
    road->post(tick);
    ASSERT_TRUE(waitUntil([&] { return road->pending().empty(); }));
    EXPECT_EQ(todos(), "- [ ] Call Bob");
    EXPECT_THAT(setAside(), ElementsAre(added, tick));
}

// Undone while it was on its way, a tick the store then refused takes its undoing aside with it: the
// undoing would untick the nearest ticked todo of the same text, another one.
TEST_F(UserWritesTest, theUndoingOfATickSetAsideGoesAsideWithItAndUnticksNoOtherTodo)
{
    const auto note = NoteStore(db).insert(addedAt, u"Calls", u"- [ ] call Anna\n- [x] call Anna", std::nullopt,
                                           TimeZone::fixed(0));
    refuseWrites(*db, "notes", "UPDATE", "NEW.body = '- [x] call Anna' || char(10) || '- [x] call Anna'");
    const UserWrite tick{UserWrite::TodoTick{TodoSource::note(note), addedAt, 0, u"call Anna", false, addedAt}};
    const UserWrite undo{UserWrite::TodoTick{TodoSource::note(note), addedAt, 0, u"call Anna", true, addedAt}};
    road->post(tick);
    road->post(undo);
    ASSERT_TRUE(waitUntil([&] { return road->pending().empty(); }));
    EXPECT_EQ(todos(), "- [ ] call Anna\n- [x] call Anna");
    EXPECT_THAT(setAside(), ElementsAre(tick, undo));
}

// Text typed for a row that is gone goes aside, where it can be read; a deletion of a row that is gone
// has nothing left to do, and says so.
TEST_F(UserWritesTest, typedTextWhoseRowIsGoneIsSetAsideAndAWriteWithNothingLeftToChangeLands)
{
    const UserWrite notes{UserWrite::MeetingNotes{7, addedAt, "Design review", "- decided on B"}};
    std::optional<std::string> givenUp;
    bool deletionLanded = false;
    road->post(notes, {}, [&](const std::string& error, bool last) {
        if (last)
            givenUp = error;
    });
    road->post(UserWrite{UserWrite::NoteDeletion{4, addedAt}}, [&] { deletionLanded = true; });
    ASSERT_TRUE(waitUntil([&] {
        loop.runPending();
        return givenUp && deletionLanded;
    }));
    EXPECT_EQ(*givenUp, "the notes of the meeting 'Design review', set aside in " + (sandbox() / "unsaved-notes.json.unreadable").string()
                            + ": what it was typed for is gone");
    EXPECT_THAT(setAside(), ElementsAre(notes));
    EXPECT_THAT(log.lines(), Contains("Quillmere: deleting note found no row to change"));
}

// The write given up is not lost when its file cannot be written: the quit keeps it with the others.
TEST_F(UserWritesTest, aRefusedWriteThatCannotBeSetAsideIsHandedBackAtTheStop)
{
    road.reset();
    road = std::make_unique<UserWrites>(db, loop, sandbox() / "gone", 10ms);
    refuseWrites(*db, "notes", "INSERT", "NEW.body = '- [ ] refused'");
    std::optional<std::string> givenUp;
    road->post(newTodo(u"refused"), {}, [&](const std::string& error, bool last) {
        if (last)
            givenUp = error;
    });
    road->post(newTodo(u"behind it"));
    ASSERT_TRUE(waitUntil([&] {
        loop.runPending();
        return givenUp && road->pending().size() == 1;
    }));
    EXPECT_EQ(*givenUp, "a new todo 'refused', kept for the next start: " + refusedWrite);
    EXPECT_EQ(todos(), "- [ ] behind it");
    EXPECT_THAT(road->stop(), ElementsAre(newTodo(u"refused")));
}

TEST_F(UserWritesTest, aWriteThatNeverLandsIsHandedBackAtTheStop)
{
    fillTheDisk(*db);
    bool failed = false;
    road->post(newTodo(std::u16string(20'000, u'a')), {}, [&](const std::string&, bool) { failed = true; });
    ASSERT_TRUE(waitUntil([&] {
        loop.runPending();
        return failed;
    }));
    EXPECT_THAT(road->stop(), ElementsAre(newTodo(std::u16string(20'000, u'a'))));
}

// The quit makes the database stop waiting and then stops the road; a write that wakes in between fails
// as an ordinary "database is locked" and must still be handed back, not dropped.
TEST_F(UserWritesTest, aWriteThatGivesUpBeforeTheStopReachesTheRoadIsHandedBack)
{
    ForeignWrite other(sandbox());
    bool failed = false;
    road->post(newTodo(u"waiting"), {}, [&](const std::string&, bool) { failed = true; });
    ASSERT_TRUE(aWriteWaitsPastItsTimeout());
    db->stopWaiting();
    ASSERT_TRUE(waitUntil([&] {
        loop.runPending();
        return failed;
    }));
    EXPECT_THAT(road->stop(), ElementsAre(newTodo(u"waiting")));
}

} // namespace
} // namespace quillmere::test
