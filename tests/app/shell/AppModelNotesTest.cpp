#include "app/shell/AppModel.h"

#include "app/overview/OverviewModel.h"
#include "app/overview/OverviewPage.h"
#include "app/shell/UserWrite.h"
#include "app/shell/UserWrites.h"
#include "core/base/Json.h"
#include "core/base/Log.h"
#include "core/base/TimeZone.h"
#include "core/digests/MeetingDigestStore.h"
#include "core/notes/NoteStore.h"
#include "core/notes/TodoParser.h"
#include "core/notes/UnsavedNotes.h"
#include "core/tracking/MeetingStore.h"
#include "core/tracking/MeetingTracker.h"
#include "tests/app/shell/AppModelFixture.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/DigestRecords.h"
#include "tests/support/KeptNotes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// An installation without a display (no screenshots), with note windows that the test opens and
// closes; every call of the fake model client is a digest's.
class AppModelNotesTest : public AppModelFixture {
protected:
    void SetUp() override
    {
        AppModelFixture::SetUp();
        writeSettingsFile();
        platform->systemAccess.display = false;
        platform->offersNoteWindows = true;
    }

    Instant now() { return platform->testClock.now(); }

    // Lets queued digest work run for half a second, to see that none was queued.
    void waitBriefly(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        settleUntil([&] { return done() || std::chrono::steady_clock::now() > deadline; });
    }

    FakeNoteWindows& windows() { return *platform->noteWindows; }

    std::filesystem::path stateFolder() { return sandbox() / "state"; }

    // The start's restore of kept notes runs in the background, over the data folder and then the
    // state folder; a note kept in the state folder beforehand is stored and its file gone once the
    // restore has run, so that it cannot take in what the test keeps after.
    AppModel& startAndLetTheRestoreRun()
    {
        std::filesystem::create_directories(stateFolder());
        std::filesystem::permissions(stateFolder(), std::filesystem::perms::owner_all);
        UnsavedNotes::keep(stateFolder(), {{now() - Seconds(300), u"", u"kept earlier"}});
        AppModel& app = start();
        EXPECT_TRUE(settleUntil([&] { return !std::filesystem::exists(stateFolder() / UnsavedNotes::fileName); }));
        return app;
    }

    std::int64_t storeNote(const std::u16string& title, const std::u16string& body)
    {
        return patiently(
            [&] { return NoteStore(model->database()).insert(now(), title, body, std::nullopt, TimeZone::current()); });
    }

    std::u16string storedBody(std::int64_t id) { return NoteStore(model->database()).get(id).value().body; }

    std::vector<Row> todoNotes()
    {
        return queryRows(*model->database(), "SELECT body FROM notes WHERE title = 'Todos' ORDER BY id");
    }

    Todo todoOf(const std::u16string& text, std::size_t index = 0) { return TodoParser::todos(text).at(index); }

    // Runs the work on the main thread once a write of the model's own leaves the database free.
    bool whenFree(const std::function<void()>& work)
    {
        return settleUntil([&] {
            try {
                work();
                return true;
            } catch (const SQLite::Exception&) {
                return false;
            }
        });
    }

    static Json::Value readJson(const std::filesystem::path& file)
    {
        std::ifstream in(file);
        return Json::parse(std::string(std::istreambuf_iterator<char>(in), {})).value_or(Json::Value::array());
    }

    long long digestsOf(std::int64_t meetingId)
    {
        return queryInt(*model->database(),
                        "SELECT count(*) FROM meeting_digests WHERE meeting_id = " + std::to_string(meetingId));
    }
};

TEST_F(AppModelNotesTest, addsTodaysTodosToOneNoteThatTheFirstTodoCreates)
{
    AppModel& app = start();
    const auto version = app.dataVersion();
    EXPECT_TRUE(app.addTodo(u"  Call the printer shop "));
    EXPECT_TRUE(app.addTodo(u"Book the room"));
    // Written off the main thread, in order; the views reload as each is made and once it landed.
    EXPECT_TRUE(settleUntil([&] { return app.dataVersion() == version + 4; }));
    EXPECT_EQ(todoNotes(), std::vector<Row>{Row{"- [ ] Call the printer shop\n- [ ] Book the room"}});
}

TEST_F(AppModelNotesTest, aBlankTodoIsRefusedAndWritesNothing)
{
    AppModel& app = start();
    const auto version = app.dataVersion();
    EXPECT_FALSE(app.addTodo(u" \t "));
    EXPECT_THAT(todoNotes(), IsEmpty());
    EXPECT_EQ(app.dataVersion(), version);
}

TEST_F(AppModelNotesTest, aTodoThatMeetsAFullDiskShowsNotSavedInTheOverviewAndTheTrayUntilItLands)
{
    AppModel& app = start();
    OverviewModel& overview = app.overview();
    overview.setBackground({});
    overview.windowDidAppear();
    ASSERT_TRUE(whenFree([&] { fillTheDisk(*model->database()); }));
    const std::u16string large(20'000, u'a'); // needs pages of its own
    EXPECT_TRUE(app.addTodo(large));
    ASSERT_TRUE(settleUntil([&] { return overview.unsavedWrite().has_value(); }));
    EXPECT_EQ(OverviewPage::unsavedText(overview), "Not saved: the diary cannot be written: its disk is full");
    // What the tray's status line says (this installation, without a display, ranks its permission first).
    EXPECT_EQ(app.unsavedWrite(), "the diary cannot be written: its disk is full");
    // Still on its way, and shown so.
    EXPECT_EQ(overview.todoList().openCount(), 1);
    EXPECT_THAT(todoNotes(), IsEmpty());

    ASSERT_TRUE(whenFree([&] { freeTheDisk(*model->database()); }));
    EXPECT_TRUE(settleUntil([&] { return app.pendingWrites().empty(); }));
    EXPECT_EQ(OverviewPage::unsavedText(overview), "");
    EXPECT_EQ(app.unsavedWrite(), std::nullopt);
    EXPECT_EQ(todoNotes(), std::vector<Row>{Row{"- [ ] " + std::string(large.begin(), large.end())}});
    EXPECT_EQ(overview.todoList().openCount(), 1);
}

// A refusal that trying again will not mend holds back nothing: the tick goes aside after its tries, the
// writes made after it land, and the overview and the tray say where it went until the next start.
TEST_F(AppModelNotesTest, aTickTheStoreRefusesIsSetAsideTheWritesBehindItLandAndThePersonIsTold)
{
    AppModel& app = start();
    OverviewModel& overview = app.overview();
    overview.setBackground({});
    overview.windowDidAppear();
    const std::int64_t plan = storeNote(u"Plan", u"- [ ] Ship it");
    const std::int64_t old = storeNote(u"Old", u"gone");
    ASSERT_TRUE(executeWhenFree("CREATE TRIGGER refuse BEFORE UPDATE ON notes WHEN NEW.body = '- [x] Ship it' "
                                "BEGIN SELECT RAISE(ABORT, 'the disk is on fire'); END"));
    app.toggleTodo(todoOf(u"- [ ] Ship it"), TodoSource::note(plan), now(), u"Plan");
    EXPECT_TRUE(app.addTodo(u"Buy milk"));
    EXPECT_TRUE(app.deleteNote(old));

    ASSERT_TRUE(settleUntil([&] { return app.pendingWrites().empty(); }));
    EXPECT_EQ(queryRows(*model->database(), "SELECT title, body FROM notes ORDER BY id"),
              (std::vector<Row>{{"Plan", "- [ ] Ship it"}, {"Todos", "- [ ] Buy milk"}}));
    const std::filesystem::path aside = data / "unsaved-notes.json.unreadable";
    const std::string told = "the tick of 'Ship it' in the note 'Plan', set aside in " + aside.string() + ": the disk is on fire";
    EXPECT_EQ(OverviewPage::unsavedText(overview), "Not saved: " + told);
    EXPECT_EQ(app.unsavedWrite(), told);
    EXPECT_THAT(log.lines(),
                Contains("Quillmere: set the tick of 'Ship it' in the note 'Plan' that cannot be stored aside in " + aside.string()));
    const Json::Value setAside = readJson(aside);
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_EQ(setAside[0]["kind"], "todoTick");
    EXPECT_EQ(setAside[0]["sourceId"], plan);
    // The views show the store without it.
    EXPECT_TRUE(settleUntil([&] { return overview.todoList().openCount() == 2; }));
}

// A diary file that cannot be written while the program runs (read-only here) holds back what the person
// does and sets none of it aside, however often it is tried: the person is told once, plainly; what waits
// is kept at the quit, and the next start, with the file writable again, stores each of it once.
TEST_F(AppModelNotesTest, whileTheDiaryCannotBeWrittenNothingIsSetAsideThePersonIsToldAndTheNextStartStoresAllOnce)
{
    AppModel& app = start();
    OverviewModel& overview = app.overview();
    overview.setBackground({});
    overview.windowDidAppear();
    const std::int64_t plan = storeNote(u"Plan", u"- [ ] Ship it");
    const std::int64_t old = storeNote(u"Old", u"gone");
    ASSERT_TRUE(whenFree([&] { makeReadOnly(*model->database()); }));
    app.toggleTodo(todoOf(u"- [ ] Ship it"), TodoSource::note(plan), now());
    EXPECT_TRUE(app.addTodo(u"Buy milk"));
    EXPECT_TRUE(app.deleteNote(old));

    ASSERT_TRUE(settleUntil([&] {
        const auto lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                   return line.starts_with("Quillmere: saving todo failed: ");
               }) >= UserWrites::refusedTries;
    }));
    const std::string told = "the diary cannot be written: its file is read-only";
    EXPECT_EQ(app.unsavedWrite(), told);
    EXPECT_EQ(OverviewPage::unsavedText(overview), "Not saved: " + told);
    // Still on their way, and shown so.
    EXPECT_TRUE(app.pendingWrites().deletesNote(old));
    EXPECT_EQ(overview.todoList().openCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(data / "unsaved-notes.json.unreadable"));
    app.shutDown();
    model.reset();
    EXPECT_FALSE(std::filesystem::exists(data / "unsaved-notes.json.unreadable"));

    AppModel& next = start();
    ASSERT_TRUE(settleUntil([&] { return !std::filesystem::exists(data / UnsavedNotes::fileName); }));
    EXPECT_EQ(queryRows(*next.database(), "SELECT title, body FROM notes ORDER BY id"),
              (std::vector<Row>{{"Plan", "- [x] Ship it"}, {"Todos", "- [ ] Buy milk"}}));
    EXPECT_EQ(next.unsavedWrite(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(data / "unsaved-notes.json.unreadable"));
}

// At a start, a kept record the store refuses goes aside with the note typed for it, the person is told
// what and where, and those after it are stored; the next start finds nothing more to do.
TEST_F(AppModelNotesTest, aKeptRecordTheStoreRefusesAtAStartIsSetAsideAndTheOthersAreStoredStartAfterStart)
{
    const Instant typedAt = now() - Seconds(600);
    const NewScreenshot moment{typedAt, 0, 1, "marked/1.jpg", 800, 600, std::nullopt, ScreenshotKind::marked,
                               ScreenshotScope::display};
    const DayRange day = DayRange::containing(typedAt, DayRange::defaultStartMinutes, TimeZone::current());
    {
        const auto db = AppDatabase::open(data);
        execute(*db, "CREATE TRIGGER refuse BEFORE INSERT ON screenshots "
                     "BEGIN SELECT RAISE(ABORT, 'the disk is on fire'); END");
    }
    const UserWrite marked{UserWrite::MarkedMoment{moment}};
    const UserWrite itsNote{UserWrite::MomentNote{std::nullopt, moment.takenAt, moment.path, "Found it"}};
    UnsavedNotes::keep(data, {{typedAt, u"", u"typed"}},
                       {marked.toJson(), itsNote.toJson(),
                        UserWrite{UserWrite::NewTodo{u"Buy milk", {day.start(), day.end()}, typedAt}}.toJson()});
    const std::filesystem::path aside = data / "unsaved-notes.json.unreadable";

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("start " + std::to_string(run));
        AppModel& app = start();
        ASSERT_TRUE(settleUntil([&] { return !std::filesystem::exists(data / UnsavedNotes::fileName); }));
        EXPECT_EQ(queryRows(*app.database(), "SELECT body FROM notes ORDER BY id"),
                  (std::vector<Row>{{"- [ ] Buy milk"}, {"typed"}}));
        EXPECT_EQ(queryInt(*app.database(), "SELECT count(*) FROM screenshots"), 0);
        const Json::Value setAside = readJson(aside);
        ASSERT_EQ(setAside.size(), 2u);
        EXPECT_EQ(UserWrite::fromJson(setAside[0]), marked);
        EXPECT_EQ(UserWrite::fromJson(setAside[1]), itsNote);
        EXPECT_FALSE(std::filesystem::exists(data / "unsaved-notes.json.unreadable.2"));
        // The start that set them aside says what and where; the next one has nothing to say.
        if (run == 1) {
            ASSERT_TRUE(settleUntil([&] { return app.unsavedWrite().has_value(); }));
            EXPECT_EQ(*app.unsavedWrite(), marked.description() + " and " + itsNote.description()
                                               + " kept at the last quit, set aside in " + aside.string());
        } else {
            EXPECT_EQ(app.unsavedWrite(), std::nullopt);
        }
        app.shutDown();
        model.reset();
    }
}

TEST_F(AppModelNotesTest, aTodoOfATodosNoteStillOnItsWayCannotBeTickedBeforeItsNoteIsStored)
{
    AppModel& app = start();
    ASSERT_TRUE(executeWhenFree(
        "CREATE TRIGGER refuse BEFORE INSERT ON notes BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    ASSERT_TRUE(app.addTodo(u"Buy milk"));
    const auto version = app.dataVersion();
    app.toggleTodo(todoOf(u"- [ ] Buy milk"), TodoSource::note(0), now());
    // Nothing goes on the road that would land nowhere; the list is read again and shows it open.
    EXPECT_EQ(app.pendingWrites().entries().size(), 1u);
    EXPECT_EQ(app.dataVersion(), version + 1);
    ASSERT_TRUE(executeWhenFree("DROP TRIGGER refuse"));
    EXPECT_TRUE(settleUntil([&] { return app.pendingWrites().empty(); }));
    EXPECT_EQ(todoNotes(), std::vector<Row>{Row{"- [ ] Buy milk"}});
}

TEST_F(AppModelNotesTest, aNoteWhoseDeletionIsOnItsWayDoesNotOpenAndIsNotDeletedTwice)
{
    std::int64_t note = 0;
    {
        // Stored before the start: a write of the main thread gives up within the loop's budget while the
        // start's own writes run.
        const auto database = AppDatabase::open(data);
        note = NoteStore(database).insert(now(), u"Draft", u"text", std::nullopt, TimeZone::current());
    }
    AppModel& app = start();
    ASSERT_TRUE(executeWhenFree(
        "CREATE TRIGGER refuse BEFORE DELETE ON notes BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    ASSERT_TRUE(app.deleteNote(note));
    app.openNote(note);
    EXPECT_FALSE(app.deleteNote(note));
    EXPECT_THAT(windows().calls, IsEmpty());
    ASSERT_TRUE(executeWhenFree("DROP TRIGGER refuse"));
    EXPECT_TRUE(settleUntil([&] { return app.pendingWrites().empty(); }));
    EXPECT_EQ(queryInt(*app.database(), "SELECT count(*) FROM notes"), 0);
}

TEST_F(AppModelNotesTest, aTodoAddedAfterTheDayStartGoesIntoANewNoteOfTheNewDay)
{
    AppModel& app = start();
    ASSERT_TRUE(app.addTodo(u"Yesterday's"));
    platform->testClock.advance((app.today().end() - now()).count() + 1);
    ASSERT_TRUE(app.addTodo(u"Today's"));
    EXPECT_TRUE(settleUntil([&] { return todoNotes().size() == 2; }));
    EXPECT_EQ(todoNotes(), (std::vector<Row>{{"- [ ] Yesterday's"}, {"- [ ] Today's"}}));
}

TEST_F(AppModelNotesTest, aTodoForTheOpenTodoNoteGoesInThroughItsEditor)
{
    AppModel& app = start();
    ASSERT_TRUE(app.addTodo(u"First"));
    ASSERT_TRUE(settleUntil([&] { return !todoNotes().empty(); }));
    const std::int64_t id = queryInt(*app.database(), "SELECT id FROM notes");
    windows().notes[id] = u"- [ ] First\n- [ ] Typed in the window";
    const auto version = app.dataVersion();
    EXPECT_TRUE(app.addTodo(u"Second"));
    EXPECT_EQ(windows().notes[id], u"- [ ] First\n- [ ] Typed in the window\n- [ ] Second");
    EXPECT_THAT(windows().calls, Contains("Add Todo in note " + std::to_string(id)));
    // The window's save reports the change.
    EXPECT_EQ(storedBody(id), u"- [ ] First");
    EXPECT_EQ(app.dataVersion(), version);

    windows().dictatingNotes.insert(id);
    EXPECT_FALSE(app.addTodo(u"Third"));
}

TEST_F(AppModelNotesTest, togglesATodoOfAStoredNoteOrMeeting)
{
    AppModel& app = start();
    const std::int64_t note = storeNote(u"Plan", u"Intro\n- [ ] Ship it\n- [x] Test it");
    patiently([&] {
        insertMeeting(*app.database(), 5, now() - Seconds(600), now() - Seconds(60), "Review", "- [ ] Send minutes");
    });
    const auto version = app.dataVersion();

    app.toggleTodo(todoOf(u"Intro\n- [ ] Ship it\n- [x] Test it", 1), TodoSource::note(note), now());
    app.toggleTodo(todoOf(u"Intro\n- [ ] Ship it\n- [x] Test it", 0), TodoSource::note(note), now());
    app.toggleTodo(todoOf(u"- [ ] Send minutes"), TodoSource::meeting(5), now() - Seconds(600));
    // Written off the main thread, in the order asked; the views reload after each.
    EXPECT_TRUE(settleUntil([&] { return MeetingStore(app.database()).get(5)->notes == "- [x] Send minutes"; }));
    EXPECT_EQ(storedBody(note), u"Intro\n- [x] Ship it\n- [ ] Test it");
    EXPECT_TRUE(settleUntil([&] { return app.dataVersion() >= version + 3; }));
}

TEST_F(AppModelNotesTest, aTickLeavesANoteThatTookTheIdOfTheNoteTheListShowedAlone)
{
    AppModel& app = start();
    const Instant shownCreation = now();
    const std::int64_t shown = storeNote(u"Plan", u"- [ ] Ship it");
    patiently([&] { app.database()->write([](SQLite::Database& db) { db.exec("DELETE FROM notes"); }); });
    platform->testClock.advance(60);
    ASSERT_EQ(storeNote(u"Later", u"- [ ] Ship it"), shown);

    app.toggleTodo(todoOf(u"- [ ] Ship it"), TodoSource::note(shown), shownCreation);
    EXPECT_TRUE(settleUntil([&] { return app.pendingWrites().empty(); }));
    EXPECT_EQ(storedBody(shown), u"- [ ] Ship it");
}

TEST_F(AppModelNotesTest, aTodoChangedSinceTheListWasLoadedStaysButTheViewsReload)
{
    AppModel& app = start();
    const std::int64_t note = storeNote(u"Plan", u"- [ ] Ship it today");
    const auto version = app.dataVersion();
    app.toggleTodo(todoOf(u"- [ ] Ship it"), TodoSource::note(note), now());
    app.toggleTodo(todoOf(u"- [x] Ship it today"), TodoSource::note(note), now());
    // Each tick reloads the views as it is made and once it landed.
    EXPECT_TRUE(settleUntil([&] { return app.dataVersion() == version + 4; }));
    EXPECT_EQ(storedBody(note), u"- [ ] Ship it today");
}

TEST_F(AppModelNotesTest, aTodoOfAnOpenNoteIsToggledInItsWindowUnlessItIsDictating)
{
    AppModel& app = start();
    const std::int64_t note = storeNote(u"Plan", u"- [ ] Ship it");
    windows().notes[note] = u"- [ ] Ship it";
    windows().dictatingNotes.insert(note);
    app.toggleTodo(todoOf(u"- [ ] Ship it"), TodoSource::note(note), now());
    EXPECT_EQ(windows().notes[note], u"- [ ] Ship it");

    windows().dictatingNotes.clear();
    app.toggleTodo(todoOf(u"- [ ] Ship it"), TodoSource::note(note), now());
    EXPECT_EQ(windows().notes[note], u"- [x] Ship it");
    EXPECT_THAT(windows().calls, ElementsAre("saved after a toggle"));
    // The stored text is the window's to save.
    EXPECT_EQ(storedBody(note), u"- [ ] Ship it");
}

TEST_F(AppModelNotesTest, deletingANoteClosesItsWindowWithoutSavingAndRemovesIt)
{
    AppModel& app = start();
    const std::int64_t note = storeNote(u"Draft", u"text");
    windows().notes[note] = u"text";
    const auto version = app.dataVersion();
    EXPECT_TRUE(app.deleteNote(note));
    EXPECT_THAT(windows().calls, ElementsAre("discard note " + std::to_string(note)));
    EXPECT_TRUE(settleUntil([&] { return app.dataVersion() == version + 2; }));
    EXPECT_EQ(queryInt(*app.database(), "SELECT count(*) FROM notes"), 0);
    EXPECT_FALSE(app.deleteNote(note));
}

TEST_F(AppModelNotesTest, closingTheNotesOfAMeetingQueuesItsDigestOnlyAfterTheGracePeriod)
{
    {
        auto db = AppDatabase::open(data);
        insertMeeting(*db, 1, now() - Seconds(3600), now() - Seconds(1200), "Ended twenty minutes ago");
        insertMeeting(*db, 2, now() - Seconds(3000), now() - Seconds(300), "Ended five minutes ago");
    }
    // Open at start: the start-up sweep leaves the first to the closing of its notes.
    platform->prepareNoteWindows = [](FakeNoteWindows& windows) { windows.meetingWindows = {1, 2}; };
    AppModel& app = start();
    waitBriefly([&] { return digestsOf(1) > 0; });
    ASSERT_EQ(digestsOf(1), 0);

    windows().closeMeetingNotes(1);
    windows().closeMeetingNotes(2);
    ASSERT_TRUE(settleUntil([&] { return digestsOf(1) == 1; }));
    EXPECT_EQ(digestsOf(2), 0);
    EXPECT_THAT(app.meetingsInGracePeriod(), ElementsAre(2));
}

TEST_F(AppModelNotesTest, aGracePeriodEndingWhileTheNotesAreOpenLeavesTheDigestToTheirClosing)
{
    {
        auto db = AppDatabase::open(data);
        insertMeeting(*db, 1, now() - Seconds(3000), now() - Seconds(300), "Ended five minutes ago");
    }
    AppModel& app = start();
    windows().meetingWindows = {1};
    ASSERT_TRUE(settleUntil([&] { return !app.meetingsInGracePeriod().empty(); }));
    platform->loop.advance(AppModel::meetingGracePeriod.count() - 300);
    EXPECT_THAT(app.meetingsInGracePeriod(), IsEmpty());
    EXPECT_THAT(windows().calls, Contains("refresh meeting 1"));
    waitBriefly([&] { return digestsOf(1) > 0; });
    EXPECT_EQ(digestsOf(1), 0);

    windows().closeMeetingNotes(1);
    EXPECT_TRUE(settleUntil([&] { return digestsOf(1) == 1; }));
}

TEST_F(AppModelNotesTest, aStartedMeetingOpensItsNotesWithoutTakingTheFocus)
{
    AppModel& app = start();
    platform->desktop.audio.set({{"com.microsoft.teams2", true}});
    ASSERT_TRUE(settleUntil([&] {
        platform->loop.advance(1.0);
        return app.currentMeetingId().has_value();
    }));
    EXPECT_THAT(windows().calls, ElementsAre("open meeting " + std::to_string(*app.currentMeetingId())));

    // The new-note shortcut during the meeting goes to its notes, returning to the window in front.
    windows().calls.clear();
    showWindow(9, "Browser", "Agenda");
    platform->desktop.windows.activate(9);
    ASSERT_TRUE(platform->shortcuts.press("newNote"));
    const std::string meeting = std::to_string(*app.currentMeetingId());
    EXPECT_THAT(windows().calls, ElementsAre("open meeting " + meeting + ", activating",
                                             "return of meeting " + meeting + " to 9",
                                             "cursor to the end of meeting " + meeting));
}

TEST_F(AppModelNotesTest, aTitleFoundInTeamsGoesToTheMeetingsNotesInPlaceOfTheDefaultTitleOnly)
{
    AppModel& app = start();
    platform->desktop.titles.set("com.microsoft.teams2", {"Weekly sync"});
    platform->desktop.audio.set({{"com.microsoft.teams2", true}});
    ASSERT_TRUE(settleUntil([&] {
        platform->loop.advance(1.0);
        return app.currentMeetingId().has_value() && windows().calls.size() >= 2;
    }));
    const auto meeting = MeetingStore(app.database()).get(*app.currentMeetingId()).value();
    EXPECT_EQ(windows().calls.back(), "title of meeting " + std::to_string(meeting.id) + " to Weekly sync if "
                                          + MeetingTracker::defaultTitle(meeting.startedAt, TimeZone::current()));
}

TEST_F(AppModelNotesTest, tellsAMeetingNotesWindowTheStateOfItsDigest)
{
    {
        auto db = AppDatabase::open(data);
        insertMeeting(*db, 1, now() - Seconds(3000), now() - Seconds(300), "Ended five minutes ago");
    }
    start();
    const auto ended = windows().events.digestInfo(1);
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->meeting.title, "Ended five minutes ago");
    EXPECT_EQ(ended->state.kind, MeetingDigestState::Kind::waiting);
    EXPECT_EQ(windows().events.digestInfo(99), std::nullopt);
}

TEST_F(AppModelNotesTest, quittingClosesTheNoteWindowsBeforeTheTrackerClosesItsSpan)
{
    showWindow(1, "Editor", "draft.txt");
    platform->desktop.windows.activate(1);
    AppModel& app = start();
    ASSERT_TRUE(recordFirstSpan());
    std::vector<Row> spansAtClose;
    windows().onCloseAll = [&] { spansAtClose = spans(); };

    EXPECT_TRUE(app.shutDown());
    EXPECT_THAT(spansAtClose, ElementsAre(Row{"Editor", "draft.txt", "NULL"}));
    EXPECT_THAT(spans(), ElementsAre(Row{"Editor", "draft.txt", "quit"}));
}

TEST_F(AppModelNotesTest, quittingWhileTheTrackerIsStuckStillClosesTheNoteWindows)
{
    showWindow(1, "Editor", "draft.txt");
    platform->desktop.windows.activate(1);
    AppModel& app = start();
    ASSERT_TRUE(recordFirstSpan());
    // Another writer holds the database, so the tracker's close waits for it through the quit's limit.
    SQLite::Database holder((data / AppDatabase::fileName).string(), SQLite::OPEN_READWRITE);
    // The start's background work (search hashes, kept notes) may be writing just then.
    holder.setBusyTimeout(5000);
    holder.exec("BEGIN IMMEDIATE");

    // Its close gives up within the quit's limit, and so ends inside the wait for it: the quit goes on
    // to its end, the span left to the next start.
    EXPECT_TRUE(app.shutDown());
    holder.exec("ROLLBACK");
    EXPECT_THAT(windows().calls, Contains("close all"));
    EXPECT_THAT(spans(), ElementsAre(Row{"Editor", "draft.txt", "NULL"}));
    EXPECT_THAT(log.lines(), Contains(HasSubstr("writing span failed")));
}

TEST_F(AppModelNotesTest, aNoteTheStoreRefusedAtQuitIsANoteAfterTheNextStart)
{
    AppModel& app = start();
    const Instant typedAt = now();
    windows().refused = {{typedAt, u"Idea", u"- [ ] call Anna"}};
    app.shutDown();
    EXPECT_TRUE(std::filesystem::exists(data / UnsavedNotes::fileName));
    EXPECT_THAT(log.lines(), Contains(HasSubstr("Quillmere: kept 1 note that had not been saved in ")));

    model.reset();
    platform->testClock.advance(60);
    AppModel& next = start();
    ASSERT_TRUE(settleUntil([&] { return !std::filesystem::exists(data / UnsavedNotes::fileName); }));
    const auto notes = NoteStore(next.database()).notes({typedAt, typedAt + Seconds(120)});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].title, u"Idea");
    EXPECT_EQ(notes[0].body, u"- [ ] call Anna");
    EXPECT_FALSE(std::filesystem::exists(data / UnsavedNotes::fileName));
    EXPECT_THAT(log.lines(), Contains(HasSubstr("kept unsaved at the last quit")));
}

TEST_F(AppModelNotesTest, aNoteTheDataFolderRefusesAtQuitIsKeptInTheStateFolderAndComesBackFromThere)
{
    UnsavedNotes::keep(data, {{now() - Seconds(600), u"", u"typed earlier"}});
    AppModel& app = startAndLetTheRestoreRun();
    ASSERT_FALSE(std::filesystem::exists(data / UnsavedNotes::fileName));
    const auto state = stateFolder();
    const Instant typedAt = now();
    windows().refused = {{typedAt, u"Idea", u"kept elsewhere"}};
    // The data folder went away with its drive: nothing can be written there.
    const auto away = sandbox() / "unplugged";
    std::filesystem::rename(data, away);
    app.shutDown();
    model.reset();
    std::filesystem::rename(away, data);

    EXPECT_EQ(std::filesystem::status(state).permissions(), std::filesystem::perms::owner_all);
    EXPECT_EQ(std::filesystem::status(state / UnsavedNotes::fileName).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(keptNotes(state), (std::vector<UnsavedNotes::Note>{{typedAt, u"Idea", u"kept elsewhere"}}));

    AppModel& next = start();
    ASSERT_TRUE(settleUntil([&] { return !std::filesystem::exists(state / UnsavedNotes::fileName); }));
    const auto notes = NoteStore(next.database()).notes({typedAt, typedAt + Seconds(120)});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].body, u"kept elsewhere");
}

// The state folder is ours, inside the desktop's: a link in its place leads to someone else's folder.
TEST_F(AppModelNotesTest, aStateFolderThatIsALinkIsNeitherRestoredFromNorEmptied)
{
    const auto outside = sandbox() / "outside";
    std::filesystem::create_directories(outside);
    UnsavedNotes::keep(outside, {{now() - Seconds(300), u"", u"not ours"}});
    const auto theirs = keptNotes(outside);
    std::filesystem::create_directory_symlink(outside, stateFolder());
    UnsavedNotes::keep(data, {{now() - Seconds(600), u"", u"ours"}});

    AppModel& app = start();
    ASSERT_TRUE(settleUntil([&] {
        const auto lines = log.lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(stateFolder().string() + " is a symbolic link") != std::string::npos;
        });
    }));
    EXPECT_EQ(queryRows(*app.database(), "SELECT body FROM notes"), std::vector<Row>{{"ours"}});
    EXPECT_EQ(keptNotes(outside), theirs);
    EXPECT_TRUE(std::filesystem::is_symlink(stateFolder()));
}

TEST_F(AppModelNotesTest, theNotesKeptAtTheLastQuitAreReadAndStoredOffTheMainThread)
{
    const Instant typedAt = now();
    UnsavedNotes::keep(data, {{typedAt, u"", u"typed yesterday"}});
    std::mutex mutex;
    std::vector<std::thread::id> storingThreads;
    const auto previous = Log::setSink([&](std::string_view line) {
        if (line.find("kept unsaved at the last quit") != std::string_view::npos) {
            const std::lock_guard lock(mutex);
            storingThreads.push_back(std::this_thread::get_id());
        }
    });

    AppModel& app = start();
    const bool stored = settleUntil([&] {
        const std::lock_guard lock(mutex);
        return !storingThreads.empty();
    });
    Log::setSink(previous);
    ASSERT_TRUE(stored);
    EXPECT_NE(storingThreads.front(), std::this_thread::get_id());
    EXPECT_EQ(NoteStore(app.database()).notes({typedAt, typedAt + Seconds(1)}).size(), 1u);
}

TEST_F(AppModelNotesTest, closingAllWindowsClosesTheNoteWindowsToo)
{
    AppModel& app = startAndLetTheRestoreRun();
    windows().refused = {{now(), u"", u"draft"}};
    app.closeAllWindows();
    EXPECT_THAT(windows().calls, ElementsAre("close all"));
    EXPECT_EQ(keptNotes(data).size(), 1u);
}

} // namespace
