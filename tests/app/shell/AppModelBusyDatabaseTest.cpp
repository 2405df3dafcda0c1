#include "app/shell/AppModel.h"

#include "app/overview/OverviewHost.h"
#include "app/overview/OverviewModel.h"
#include "core/base/TimeZone.h"
#include "core/capture/ScreenshotFiles.h"
#include "core/notes/ClipStore.h"
#include "core/notes/NoteStore.h"
#include "core/notes/TodoParser.h"
#include "core/notes/TodoSource.h"
#include "core/notes/UnsavedNotes.h"
#include "core/notes/Utf16.h"
#include "core/storage/DataDirectorySocket.h"
#include "core/tracking/MeetingStore.h"
#include "tests/app/shell/AppModelFixture.h"
#include "tests/support/ForeignWrite.h"
#include "tests/support/KeptNotes.h"
#include "tests/support/UnqueuedTime.h"

#include <SQLiteCpp/Exception.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

namespace {

// An installation recording the editor, and the clip host (another program) writing to its database.
class AppModelBusyDatabaseTest : public AppModelFixture {
protected:
    // A quit the program asks for ends the process within this, whatever waits for the database.
    static constexpr std::chrono::seconds quitLimit{5};

    void SetUp() override
    {
        AppModelFixture::SetUp();
        writeSettingsFile();
        showWindow(1, "Editor", "draft.txt");
        showWindow(2, "Terminal", "make");
        platform->desktop.windows.activate(1);
    }

    // Waits until a line holding the text is logged: at most until a background write that waits for
    // another program has said so, past its timeout.
    bool logSays(const std::string& text)
    {
        return settleUntil(
            [&] {
                for (const auto& line : log.lines())
                    if (line.find(text) != std::string::npos)
                        return true;
                return false;
            },
            AppModel::writeWaitTimeout + 5s);
    }

    // A write past its timeout goes on waiting and says so.
    bool loggedThatTheWriteWaits() { return logSays("the write waits for it"); }

    // The overview on screen, reading on the main thread so that what it shows follows each call.
    static OverviewModel& readingAtOnce(AppModel& app)
    {
        app.overview().setBackground({});
        app.overview().windowDidAppear();
        return app.overview();
    }

    // Today's todo groups in the overview as "title: todo, todo".
    static std::vector<std::string> dayTodos(AppModel& app)
    {
        std::vector<std::string> shown;
        const DayRange day = app.today();
        for (const TodoGroup& group : app.overview().todoList().groups(InstantRange{day.start(), day.end()})) {
            std::u16string line = group.title + u":";
            for (const Todo& todo : group.todos)
                line += u" " + todo.text;
            shown.push_back(Utf16::toUtf8(line));
        }
        return shown;
    }
};

TEST_F(AppModelBusyDatabaseTest, aSwitchThatMeetsAnotherProgramsLongWriteIsStoredOnceThatWriteEnds)
{
    start();
    ASSERT_TRUE(recordFirstSpan());
    ForeignWrite foreign(data);
    platform->desktop.windows.activate(2);
    platform->loop.advance(1.0); // the probe sees the switch
    platform->testClock.advance(6);
    // Past the timeout the write goes on waiting, and says so.
    ASSERT_TRUE(loggedThatTheWriteWaits());
    foreign.release();
    EXPECT_TRUE(settleUntil([&] { return spans().size() == 2; }));
    EXPECT_THAT(spans(), ElementsAre(Row{"Editor", "draft.txt", "switch"}, Row{"Terminal", "make", "NULL"}));
}

TEST_F(AppModelBusyDatabaseTest, aSettingsChangeWhileTheTrackerWaitsForAnotherProgramDoesNotWaitWithIt)
{
    start();
    ASSERT_TRUE(recordFirstSpan());
    ForeignWrite foreign(data);
    // Ends the other program's write after a while, so that a change that waits on cannot hang the test.
    const std::jthread safetyNet = foreign.releaseAfter(15s);
    platform->desktop.windows.activate(2);
    platform->loop.advance(1.0);
    platform->testClock.advance(6);
    ASSERT_TRUE(loggedThatTheWriteWaits());

    const auto changed = unqueuedTime();
    model->settingsStore()->update([](Settings& settings) { settings.switchDelaySeconds = 2; });
    const auto took = unqueuedTime() - changed;
    EXPECT_LT(took, 1s) << std::chrono::duration<double>(took).count();
    foreign.release();
    EXPECT_TRUE(settleUntil([&] { return spans().size() == 2; }));
}

TEST_F(AppModelBusyDatabaseTest, theQuitEndsWithinTheTimeoutWhileAnotherProgramKeepsWriting)
{
    start();
    ASSERT_TRUE(recordFirstSpan());
    ForeignWrite foreign(data);
    // Ends the other program's write after a while, so that a quit that waits on cannot hang the test.
    const std::jthread safetyNet = foreign.releaseAfter(30s);
    const auto quitStarted = std::chrono::steady_clock::now();
    EXPECT_TRUE(model->shutDown());
    // The tracker's close gives up within the quit's limit, and the model's end waits for nothing more.
    model.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - quitStarted, quitLimit);
}

// Every thread has a write waiting for the other program, or for its turn behind it, as the quit comes.
TEST_F(AppModelBusyDatabaseTest, aQuitWithASwitchACaptureAndAPageDigestWaitingEndsInTimeAndTheNextStartClosesTheSpan)
{
    platform->desktop.windows.setScreens({{7, {0, 0, 1920, 1080}}});
    AppModel& app = start();
    ASSERT_TRUE(recordFirstSpan());
    const std::int64_t clip = [&] {
        const auto clipHost = AppDatabase::open(data, {}, AppDatabase::WriteWait{}, AppDatabase::WriterLife::brief);
        return ClipStore(clipHost)
            .upsert("https://example.org/a", "Page A", "Read", "org.chromium.Chromium", platform->testClock.now(),
                    DayRange::defaultStartMinutes, TimeZone::current())
            .clipId;
    }();
    ForeignWrite foreign(data);
    // Ends the other program's write after a while, so that a quit that waits on cannot hang the test.
    const std::jthread safetyNet = foreign.releaseAfter(60s);
    app.handleMessage(AppModel::clipStoredHint());
    platform->desktop.windows.activate(2);
    platform->loop.advance(1.0); // the probe sees the switch
    platform->testClock.advance(301); // the switch matures and a capture is due
    ASSERT_TRUE(settleUntil([&] {
        return !platform->desktop.grabber.grabs().empty() && platform->model->callCount() == 1;
    }));

    const auto quitStarted = std::chrono::steady_clock::now();
    app.requestQuit();
    app.closeAllWindows();
    app.shutDown();
    model.reset();
    const auto quitTook = std::chrono::steady_clock::now() - quitStarted;
    EXPECT_LT(quitTook, quitLimit) << std::chrono::duration<double>(quitTook).count();

    foreign.release();
    AppModel& next = start();
    // The span whose close was given up ends at its last sign of life; the capture was dropped whole.
    EXPECT_TRUE(settleUntil([&] { return spans().front() == Row{"Editor", "draft.txt", "crash"}; }))
        << ::testing::PrintToString(spans());
    EXPECT_EQ(queryInt(*next.database(), "SELECT count(*) FROM screenshots"), 0);
    // No file either: the quit stopped the capture before its file, or gave its row up and removed it.
    std::error_code absent;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data / ScreenshotFiles::folder, absent))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();
    EXPECT_TRUE(settleUntil([&] {
        return queryInt(*next.database(), "SELECT count(*) FROM page_digests WHERE clip_id = " + std::to_string(clip)) == 1;
    }));
}

TEST_F(AppModelBusyDatabaseTest, aQuitWhileABackgroundWriteWaitsForAnotherProgramEndsInTimeAndKeepsTheOpenNote)
{
    platform->offersNoteWindows = true;
    start();
    ASSERT_TRUE(recordFirstSpan());
    ForeignWrite foreign(data);
    // Ends the other program's write after a while, so that a quit that waits on cannot hang the test.
    const std::jthread safetyNet = foreign.releaseAfter(30s);
    platform->desktop.windows.activate(2);
    platform->loop.advance(1.0);
    platform->testClock.advance(6);
    // The tracker's write of the switch waits past its timeout on the queue's thread, keeping its turn.
    ASSERT_TRUE(loggedThatTheWriteWaits());
    // The open note is saved on the main thread as its window closes; a refused text is handed back.
    const UnsavedNotes::Note note{platform->testClock.now(), u"Plan", u"Ship the fix"};
    bool noteOpen = true;
    platform->noteWindows->onCloseAll = [&] {
        if (!std::exchange(noteOpen, false))
            return;
        try {
            NoteStore(model->database()).insert(note.createdAt, note.title, note.body, std::nullopt, TimeZone::fixed(0));
        } catch (const SQLite::Exception&) {
            platform->noteWindows->refused.push_back(note);
        }
    };

    const auto quitStarted = std::chrono::steady_clock::now();
    model->requestQuit();
    EXPECT_TRUE(logSays("writing span failed")); // given up before the windows close
    model->closeAllWindows();
    model->shutDown();
    model.reset();
    // The model's end, its threads joined, included.
    const auto quitTook = std::chrono::steady_clock::now() - quitStarted;

    EXPECT_LT(quitTook, quitLimit);
    EXPECT_THAT(keptNotes(data), ElementsAre(note));
}

TEST_F(AppModelBusyDatabaseTest, aWriteOfTheMainThreadGivesUpWithinTheLoopsBudgetWhileAnotherProgramWrites)
{
    start();
    ForeignWrite foreign(data);
    const auto started = std::chrono::steady_clock::now();
    const auto startedUnqueued = unqueuedTime();
    EXPECT_THROW(NoteStore(model->database()).insert(platform->testClock.now(), u"Plan", u"Ship", std::nullopt,
                                                     TimeZone::fixed(0)),
                 SQLite::Exception);
    // It waited its budget out, and no longer: the time it spent waiting for a core is the machine's.
    EXPECT_GE(std::chrono::steady_clock::now() - started, AppModel::mainThreadWriteWait);
    const auto own = unqueuedTime() - startedUnqueued;
    EXPECT_LT(own, stallLimit) << std::chrono::duration<double>(own).count();
}

TEST_F(AppModelBusyDatabaseTest, aTodoTickedWhileAnotherProgramWritesHoldsNothingUpAndLandsOnceThatWriteEnds)
{
    // Stored before the start: a write on the test's main thread would meet the start's own writes.
    std::int64_t note = 0;
    const Instant created = platform->testClock.now();
    {
        const auto db = AppDatabase::open(data);
        note = NoteStore(db).insert(created, u"Plan", u"- [ ] Ship it", std::nullopt, TimeZone::fixed(0));
    }
    start();
    const auto body = [&] { return NoteStore(model->database()).get(note).value().body; };
    ForeignWrite foreign(data);
    const auto asked = unqueuedTime();
    model->toggleTodo(TodoParser::todos(u"- [ ] Ship it").at(0), TodoSource::note(note), created);
    EXPECT_LT(unqueuedTime() - asked, stallLimit);
    // Past the main thread's budget the tick still waits for its turn, and the todo list shows it meanwhile.
    EXPECT_FALSE(settleUntil([&] { return body() != u"- [ ] Ship it"; }, 300ms));
    EXPECT_EQ(model->pendingWrites().entries().size(), 1u);

    foreign.release();
    EXPECT_TRUE(settleUntil([&] { return body() == u"- [x] Ship it" && model->pendingWrites().empty(); }));
}

TEST_F(AppModelBusyDatabaseTest, underAnotherProgramsLockANewTodoShowsInTheOverviewAtOnceAndOnceAfterItLanded)
{
    AppModel& app = start();
    OverviewModel& overview = readingAtOnce(app);
    ForeignWrite foreign(data);
    const auto asked = unqueuedTime();
    EXPECT_TRUE(app.addTodo(u"Buy milk"));
    EXPECT_LT(unqueuedTime() - asked, stallLimit);
    // The day has no Todos note yet: the todo shows in the one it will make, in the day and the count.
    EXPECT_THAT(dayTodos(app), ElementsAre("Todos: Buy milk"));
    EXPECT_EQ(overview.todoList().openCount(), 1);
    EXPECT_FALSE(settleUntil([&] { return app.pendingWrites().empty(); }, 300ms));

    foreign.release();
    EXPECT_TRUE(settleUntil([&] { return app.pendingWrites().empty(); }));
    EXPECT_THAT(dayTodos(app), ElementsAre("Todos: Buy milk"));
    EXPECT_NE(overview.todoList().groups().front().source.id, 0); // the stored note
}

TEST_F(AppModelBusyDatabaseTest, underAnotherProgramsLockADeletedNoteAndClipLeaveTheOverviewAtOnceAndCannotBeOpened)
{
    platform->offersNoteWindows = true;
    std::int64_t note = 0;
    std::int64_t clip = 0;
    {
        const auto db = AppDatabase::open(data);
        note = NoteStore(db).insert(platform->testClock.now(), u"Plan", u"- [ ] Ship it", std::nullopt, TimeZone::current());
        clip = ClipStore(db).upsert("https://example.org/a", "Page A", "Read", "org.chromium.Chromium",
                                    platform->testClock.now(), DayRange::defaultStartMinutes, TimeZone::current())
                   .clipId;
    }
    AppModel& app = start();
    OverviewModel& overview = readingAtOnce(app);
    ASSERT_EQ(overview.visibleNotes().size(), 1u);
    ASSERT_EQ(overview.clips().size(), 1u);
    overview.setSelection(OverviewSelection::clip(clip));

    ForeignWrite foreign(data);
    EXPECT_TRUE(overview.deleteNote(note));
    EXPECT_TRUE(overview.deleteClip(clip));
    EXPECT_TRUE(overview.visibleNotes().empty());
    EXPECT_TRUE(overview.clips().empty());
    EXPECT_EQ(overview.todoList().openCount(), 0);
    EXPECT_EQ(overview.selection(), std::nullopt);
    // Neither can be reached again while its deletion waits.
    overview.setSelection(OverviewSelection::note(note));
    EXPECT_EQ(overview.selection(), std::nullopt);
    overview.openNote(note);
    EXPECT_THAT(platform->noteWindows->calls, Not(Contains("open note " + std::to_string(note))));
    EXPECT_EQ(app.overviewHost().clip(clip), std::nullopt);
    EXPECT_FALSE(overview.deleteNote(note));
    EXPECT_FALSE(overview.deleteClip(clip));

    foreign.release();
    EXPECT_TRUE(settleUntil([&] { return app.pendingWrites().empty(); }));
    EXPECT_EQ(queryInt(*app.database(), "SELECT count(*) FROM notes"), 0);
    EXPECT_EQ(queryInt(*app.database(), "SELECT count(*) FROM web_clips"), 0);
    EXPECT_TRUE(overview.visibleNotes().empty());
    EXPECT_TRUE(overview.clips().empty());
}

TEST_F(AppModelBusyDatabaseTest, aQuitUnderAnotherProgramsLockKeepsWhatThePersonDidAndTheNextStartPutsItWhereItBelongs)
{
    platform->offersNoteWindows = true;
    platform->desktop.windows.setScreens({{7, {0, 0, 1920, 1080}}});
    std::int64_t plan = 0;
    std::int64_t old = 0;
    const Instant planCreated = platform->testClock.now();
    {
        const auto db = AppDatabase::open(data);
        plan = NoteStore(db).insert(planCreated, u"Plan", u"- [ ] Ship it", std::nullopt, TimeZone::fixed(0));
        old = NoteStore(db).insert(platform->testClock.now(), u"Old", u"gone", std::nullopt, TimeZone::fixed(0));
    }
    AppModel& app = start();
    const auto advanceUntil = [&](const std::function<bool()>& done) {
        return settleUntil([&] {
            platform->loop.advance(1.0);
            return done();
        });
    };
    platform->desktop.audio.set({{"com.microsoft.teams2", true}});
    ASSERT_TRUE(advanceUntil([&] { return app.currentMeetingId().has_value(); }));
    const Meeting meeting = MeetingStore(app.database()).get(*app.currentMeetingId()).value();

    ForeignWrite foreign(data);
    // Ends the other program's write after a while, so that a quit that waits on cannot hang the test.
    const std::jthread safetyNet = foreign.releaseAfter(60s);
    ASSERT_TRUE(platform->shortcuts.press(std::string(AppModel::markMomentShortcut)));
    // The panel does not wait for the moment's row.
    ASSERT_TRUE(settleUntil([&] { return platform->noteWindows->panelOpen(); }));
    platform->noteWindows->panelText = "Why it matters";
    app.toggleTodo(TodoParser::todos(u"- [ ] Ship it").at(0), TodoSource::note(plan), planCreated);
    EXPECT_TRUE(app.addTodo(u"Call Anna"));
    EXPECT_TRUE(app.deleteNote(old));
    const Instant silent = platform->testClock.now();
    platform->desktop.audio.set({});
    ASSERT_TRUE(advanceUntil([&] { return !app.currentMeetingId().has_value(); }));
    platform->noteWindows->refusedMeetings = {{meeting.id, meeting.startedAt, "Design review", "- decided on B"}};

    const auto quitStarted = unqueuedTime();
    app.requestQuit();
    app.closeAllWindows();
    app.shutDown();
    // The writes did not wait for the database: only the span tracker's 2 s can hold the quit up.
    EXPECT_LT(unqueuedTime() - quitStarted, AppModel::shutDownWait + 1s);
    // Another program's lock is waited out, never taken for a refusal: nothing was set aside.
    EXPECT_EQ(app.unsavedWrite(), std::nullopt);
    model.reset();
    foreign.release();
    EXPECT_FALSE(std::filesystem::exists(data / "unsaved-notes.json.unreadable"));

    AppModel& next = start();
    const auto db = next.database();
    const auto rows = [&](const std::string& sql) { return queryRows(*db, sql); };
    EXPECT_TRUE(settleUntil([&] {
        return rows("SELECT title, body FROM notes ORDER BY id")
            == std::vector<Row>{{"Plan", "- [x] Ship it"}, {"Todos", "- [ ] Call Anna"}};
    })) << ::testing::PrintToString(rows("SELECT title, body FROM notes ORDER BY id"));
    EXPECT_TRUE(settleUntil([&] {
        return rows("SELECT kind, status, ifnull(note, 'NULL') FROM screenshots")
            == std::vector<Row>{{"marked", "pending", "Why it matters"}};
    })) << ::testing::PrintToString(rows("SELECT kind, status, ifnull(note, 'NULL') FROM screenshots"));
    EXPECT_TRUE(settleUntil([&] {
        return rows("SELECT title, notes FROM meetings") == std::vector<Row>{{"Design review", "- decided on B"}};
    })) << ::testing::PrintToString(rows("SELECT title, notes FROM meetings"));
    EXPECT_GE(queryInt(*db, "SELECT ended_at FROM meetings"), epochMillis(silent));
    // The file goes once the last of its records is stored, a moment after that record shows.
    EXPECT_TRUE(settleUntil([&] { return !std::filesystem::exists(data / UnsavedNotes::fileName); }));
    EXPECT_FALSE(std::filesystem::exists(data / "unsaved-notes.json.unreadable"));
}

TEST_F(AppModelBusyDatabaseTest, whileTheStartWaitsToStoreWhatTheLastRunKeptTheOverviewShowsItApplied)
{
    const Instant now = platform->testClock.now();
    std::int64_t plan = 0;
    std::int64_t old = 0;
    Instant planCreated;
    Instant oldCreated;
    {
        const auto db = AppDatabase::open(data);
        plan = NoteStore(db).insert(now - Seconds(60), u"Plan", u"- [ ] Ship it", std::nullopt, TimeZone::current());
        old = NoteStore(db).insert(now - Seconds(30), u"Old", u"gone", std::nullopt, TimeZone::current());
        planCreated = NoteStore(db).get(plan).value().createdAt;
        oldCreated = NoteStore(db).get(old).value().createdAt;
    }
    const DayRange day = DayRange::containing(now, DayRange::defaultStartMinutes, TimeZone::current());
    UnsavedNotes::keep(data, {},
                       {UserWrite{UserWrite::TodoTick{TodoSource::note(plan), planCreated, 0, u"Ship it", false, now}}.toJson(),
                        UserWrite{UserWrite::NewTodo{u"Buy milk", {day.start(), day.end()}, now}}.toJson(),
                        UserWrite{UserWrite::NoteDeletion{old, oldCreated}}.toJson()});
    ForeignWrite foreign(data);
    const std::jthread safetyNet = foreign.releaseAfter(60s);
    AppModel& app = start();
    OverviewModel& overview = readingAtOnce(app);
    const auto titles = [&] {
        std::vector<std::string> shown;
        for (const DayNote& note : overview.visibleNotes())
            shown.push_back(note.title);
        return shown;
    };
    EXPECT_THAT(dayTodos(app), ElementsAre("Plan: Ship it", "Todos: Buy milk"));
    EXPECT_EQ(overview.todoList().openCount(), 1); // the tick shows
    EXPECT_THAT(titles(), Not(Contains("Old")));
    EXPECT_FALSE(settleUntil([&] { return app.pendingWrites().empty(); }, 300ms));

    foreign.release();
    EXPECT_TRUE(settleUntil([&] { return app.pendingWrites().empty(); }));
    EXPECT_EQ(NoteStore(app.database()).get(plan).value().body, u"- [x] Ship it");
    EXPECT_EQ(NoteStore(app.database()).get(old), std::nullopt);
    EXPECT_THAT(dayTodos(app), ElementsAre("Plan: Ship it", "Todos: Buy milk"));
    EXPECT_EQ(overview.todoList().openCount(), 1);
    EXPECT_THAT(titles(), Not(Contains("Old")));
}

TEST_F(AppModelBusyDatabaseTest, whenTheDisplayGoesUnderAnotherProgramsLockWhatIsUnsavedIsKeptAndTheSessionPutBack)
{
    platform->offersNoteWindows = true;
    platform->desktop.windows.setScreens({{7, {0, 0, 1920, 1080}}});
    AppModel& app = start();
    ASSERT_TRUE(platform->systemAccess.accessibility);
    ASSERT_TRUE(std::filesystem::exists(data / DataDirectorySocket::fileName));
    platform->desktop.audio.set({{"com.microsoft.teams2", true}});
    ASSERT_TRUE(settleUntil([&] {
        platform->loop.advance(1.0);
        return app.currentMeetingId().has_value();
    }));
    ForeignWrite foreign(data);
    const std::jthread safetyNet = foreign.releaseAfter(60s);
    ASSERT_TRUE(platform->shortcuts.press(std::string(AppModel::markMomentShortcut)));
    ASSERT_TRUE(settleUntil([&] { return platform->noteWindows->panelOpen(); }));
    platform->noteWindows->panelText = "Why it matters";
    const UnsavedNotes::Note typed{platform->testClock.now(), u"Plan", u"Typed before the display went"};
    platform->noteWindows->refused = {typed};

    const auto lost = unqueuedTime();
    app.keepForLostDisplay();
    EXPECT_LT(unqueuedTime() - lost, 1s);
    // Nothing was closed or drawn: the windows were only read, the call's window too.
    EXPECT_THAT(platform->noteWindows->calls, ElementsAre("open meeting 1", "unsaved without display"));
    EXPECT_FALSE(platform->systemAccess.accessibility);
    EXPECT_FALSE(std::filesystem::exists(data / DataDirectorySocket::fileName));
    const std::string kept = [&] {
        std::ifstream in(data / UnsavedNotes::fileName);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_THAT(kept, HasSubstr("\"kind\": \"markedMoment\""));
    EXPECT_THAT(kept, HasSubstr("\"note\": \"Why it matters\""));
    EXPECT_THAT(kept, HasSubstr("Typed before the display went"));
    // The call under way ends as at a quit, and its end is kept with the rest.
    EXPECT_THAT(kept, HasSubstr("\"kind\": \"meetingEnd\""));
}

using AppModelStartHashesTest = AppModelFixture;

TEST_F(AppModelStartHashesTest, theFirstWindowDoesNotWaitForTheSearchHashesAndTheyAreFilledOnceTheWayIsFree)
{
    DataDirectory::prepare(data);
    {
        auto db = AppDatabase::open(data);
        db->write([](SQLite::Database& connection) {
            connection.exec("INSERT INTO search_docs (kind, source_id, started_at, title, body) VALUES "
                            "('note', 1, 1749999940000, 'Standup', 'Talked about the release'), "
                            "('note', 2, 1749999950000, 'Review', 'Went through the diff')");
        });
    }
    ForeignWrite foreign(data);
    const auto started = unqueuedTime();
    AppModel& app = start();
    EXPECT_LT(unqueuedTime() - started, AppModel::writeWaitTimeout / 2);
    EXPECT_EQ(app.startupError(), std::nullopt);
    foreign.release();
    EXPECT_TRUE(settleUntil([&] {
        return queryInt(*app.database(), "SELECT count(*) FROM search_docs WHERE length(text_hash) = 64") == 2;
    }));
}

} // namespace
