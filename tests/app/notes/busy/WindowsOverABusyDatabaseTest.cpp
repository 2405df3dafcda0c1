// The note and meeting-notes windows over the app model and a database file, while another program
// holds the database's write lock: the loop keeps turning, the text lands once the lock is gone, and a
// quit ends in time, keeping what could not be stored for the next start.
#include "app/notes/DesktopNoteWindows.h"
#include "app/overview/OverviewModel.h"
#include "app/notes/MeetingNotesSession.h"
#include "app/notes/MeetingNotesWindow.h"
#include "app/notes/MeetingNotesWindows.h"
#include "app/notes/NoteEditorView.h"
#include "app/notes/NoteSession.h"
#include "app/notes/NoteTextView.h"
#include "app/notes/NoteWindow.h"
#include "app/notes/NoteWindows.h"
#include "app/shell/UserWrite.h"
#include "app/widgets/ProgramQuit.h"
#include "core/base/TimeZone.h"
#include "core/notes/NoteStore.h"
#include "core/notes/TodoParser.h"
#include "core/notes/TodoSource.h"
#include "core/notes/UnsavedNotes.h"
#include "core/tracking/MeetingStore.h"
#include "tests/app/notes/QStringPrinter.h"
#include "tests/app/shell/AppModelFixture.h"
#include "tests/support/DigestRecords.h"
#include "tests/support/ForeignWrite.h"
#include "tests/support/UnqueuedTime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Contains;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

namespace {

// An installation that went through setup, its model over the real note windows, with a stored note
// "Quit test" and a meeting that ended a minute ago.
class WindowsOverABusyDatabaseTest : public AppModelFixture {
protected:
    void SetUp() override
    {
        AppModelFixture::SetUp();
        writeSettingsFile();
        platform->makeNoteWindows = [this](std::shared_ptr<AppDatabase> database, NoteWindowing::Events events) {
            auto made = DesktopNoteWindows::open(std::move(database), std::move(events));
            windows = made.get();
            return made;
        };
        platform->desktop.windows.setScreens({{7, {0, 0, 1920, 1080}}});
        showWindow(1, "Editor", "draft.txt");
        platform->desktop.windows.activate(1);
    }

    void startWithANoteAndAMeeting()
    {
        // Stored before the start: a write of the main thread gives up within the loop's budget while the
        // start's own writes run.
        {
            const auto database = AppDatabase::open(data);
            noteId = NoteStore(database).insert(platform->testClock.now() - Seconds(3600), u"Quit test",
                                                u"Saved earlier", std::nullopt, TimeZone::current());
            meetingStart = platform->testClock.now() - Seconds(1800);
            insertMeeting(*database, meetingId, meetingStart, platform->testClock.now() - Seconds(60), "Weekly sync",
                          "Agenda");
        }
        start();
    }

    NoteWindow& openNote()
    {
        model->openNote(noteId);
        NoteWindow* window = windows->noteWindows().window(noteId);
        EXPECT_NE(window, nullptr);
        window->editor().moveCursorToEnd();
        return *window;
    }

    MeetingNotesWindow& openMeeting()
    {
        model->openMeetingNotes(meetingId);
        MeetingNotesWindow* window = windows->meetingNotesWindows().window(meetingId);
        EXPECT_NE(window, nullptr);
        window->editor().moveCursorToEnd();
        return *window;
    }

    std::u16string storedNoteBody() { return NoteStore(model->database()).get(noteId).value().body; }

    // Turns Qt's loop, and the model's with it, until `done` holds or `limit` passed; the longest turn
    // is the longest gap between two ticks of a 10 ms timer, not counting the main thread's waits for a
    // core (see unqueuedTime).
    std::chrono::milliseconds turnUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
    {
        QElapsedTimer clock;
        clock.start();
        std::chrono::nanoseconds lastTick = unqueuedTime();
        std::chrono::nanoseconds longest{0};
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const std::chrono::nanoseconds now = unqueuedTime();
            longest = std::max(longest, now - lastTick);
            lastTick = now;
            platform->loop.runPending();
        });
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (done() || clock.elapsed() > limit.count())
                loop.quit();
        });
        tick.start(10);
        check.start(5);
        loop.exec();
        return std::chrono::duration_cast<std::chrono::milliseconds>(longest);
    }

    DesktopNoteWindows* windows = nullptr;
    std::int64_t noteId = 0;
    const std::int64_t meetingId = 5;
    Instant meetingStart;
};

TEST_F(WindowsOverABusyDatabaseTest, aNoteTypedWhileAnotherProgramHoldsTheLockKeepsTheLoopTurningAndLandsAfterItsRelease)
{
    platform->systemAccess.display = false; // no captures: only the note writes
    startWithANoteAndAMeeting();
    NoteWindow& window = openNote();

    ForeignWrite foreign(data);
    std::atomic<std::int64_t> releasedAtMs{0};
    QElapsedTimer clock;
    clock.start();
    // The other program lets go after three seconds.
    std::jthread otherProgram([&](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        never.wait_for(lock, stop, 3s, [] { return false; });
        foreign.release();
        releasedAtMs = clock.elapsed();
    });
    // Typed as a person types, a key every 30 ms, inside the loop that is measured.
    const QString typed = QStringLiteral(" and typed under the lock");
    int next = 0;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (next < typed.size())
            QTest::keyClicks(window.editorView().body(), typed.mid(next++, 1));
    });
    typist.start(30);

    bool failureShown = false;
    const auto longestTurn = turnUntil(
        [&] {
            failureShown = failureShown || !window.session().saveError().isEmpty();
            return storedNoteBody() == u"Saved earlier and typed under the lock";
        },
        8s);
    const qint64 storedAtMs = clock.elapsed();

    ASSERT_EQ(storedNoteBody(), u"Saved earlier and typed under the lock") << "not stored without further typing";
    ASSERT_GT(releasedAtMs.load(), 0);
    std::cout << "longest turn of the loop: " << longestTurn.count() << " ms; stored "
              << storedAtMs - releasedAtMs.load() << " ms after the release\n";
    EXPECT_LT(longestTurn, stallLimit);
    // The next save after the release comes about a save delay later (on the steady clock, which a busy
    // machine stretches: with a margin).
    EXPECT_LT(std::chrono::milliseconds(storedAtMs - releasedAtMs.load()), NoteSession::saveDelay + 500ms);
    // Three seconds of refusals are no news: the status never said the note was not saved.
    EXPECT_FALSE(failureShown);
    EXPECT_EQ(window.session().saveError(), QString());
}

TEST_F(WindowsOverABusyDatabaseTest, aTodoAddedUnderTheLockShowsInItsNoteOpenedMeanwhileAndNeitherOverwritesTheOther)
{
    platform->systemAccess.display = false; // no captures: only the note writes
    std::int64_t todos = 0;
    {
        const auto database = AppDatabase::open(data);
        todos = NoteStore(database).insert(platform->testClock.now(), u"Todos", u"- [ ] Call Anna", std::nullopt,
                                           TimeZone::current());
    }
    start();
    ForeignWrite foreign(data);
    ASSERT_TRUE(model->addTodo(u"Buy milk"));
    model->openNote(todos);
    NoteWindow* window = windows->noteWindows().window(todos);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->editor().committedBody(), QStringLiteral("- [ ] Call Anna\n- [ ] Buy milk"));
    window->editor().moveCursorToEnd();
    QTest::keyClicks(window->editorView().body(), QStringLiteral(" today"));
    // The window tries its save while the todo waits with it.
    turnUntil([] { return false; }, 1500ms);

    foreign.release();
    const auto stored = [&] { return NoteStore(model->database()).get(todos).value().body; };
    turnUntil([&] { return model->pendingWrites().empty() && !window->session().isSavePending(); }, 10s);
    EXPECT_EQ(stored(), u"- [ ] Call Anna\n- [ ] Buy milk today");
    EXPECT_EQ(window->session().saveError(), QString());
}

TEST_F(WindowsOverABusyDatabaseTest, aNoteWindowSavesNothingOverATodoWhoseWriteFailsUntilThatWriteLanded)
{
    platform->systemAccess.display = false;
    std::int64_t todos = 0;
    {
        const auto database = AppDatabase::open(data);
        todos = NoteStore(database).insert(platform->testClock.now(), u"Todos", u"- [ ] Call Anna", std::nullopt,
                                           TimeZone::current());
    }
    start();
    // The store refuses the todo's append, and only that: a save of the window's text would land.
    ASSERT_TRUE(executeWhenFree("CREATE TRIGGER refuse BEFORE UPDATE ON notes WHEN NEW.body LIKE '%- [ ] Buy milk' "
                                "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    ASSERT_TRUE(model->addTodo(u"Buy milk"));
    turnUntil([&] { return model->overview().unsavedWrite().has_value(); }, 5s);
    ASSERT_TRUE(model->overview().unsavedWrite().has_value());
    model->openNote(todos);
    NoteWindow* window = windows->noteWindows().window(todos);
    ASSERT_NE(window, nullptr);
    window->editor().moveCursorToEnd();
    QTest::keyClicks(window->editorView().body(), QStringLiteral(" today"));
    // The window's saves come due while the todo waits for its next try.
    turnUntil([] { return false; }, 1500ms);
    EXPECT_EQ(NoteStore(model->database()).get(todos).value().body, u"- [ ] Call Anna");

    ASSERT_TRUE(executeWhenFree("DROP TRIGGER refuse"));
    turnUntil([&] { return model->pendingWrites().empty() && !window->session().isSavePending(); }, 10s);
    EXPECT_EQ(NoteStore(model->database()).get(todos).value().body, u"- [ ] Call Anna\n- [ ] Buy milk today");
}

TEST_F(WindowsOverABusyDatabaseTest, aMeetingTodoTickedUnderTheLockShowsInItsWindowOpenedMeanwhileAndBothLand)
{
    platform->systemAccess.display = false; // no captures: only the notes' writes
    {
        const auto database = AppDatabase::open(data);
        meetingStart = platform->testClock.now() - Seconds(1800);
        insertMeeting(*database, meetingId, meetingStart, platform->testClock.now() - Seconds(60), "Weekly sync",
                      "- [ ] Call Anna\n- [ ] Book room");
    }
    start();
    ForeignWrite foreign(data);
    const auto todo = [](int line) { return TodoParser::todos(u"- [ ] Call Anna\n- [ ] Book room").at(line); };
    model->toggleTodo(todo(0), TodoSource::meeting(meetingId), meetingStart);
    MeetingNotesWindow& window = openMeeting();
    EXPECT_EQ(window.editor().committedBody(), QStringLiteral("- [x] Call Anna\n- [ ] Book room"));
    // A tick made while the window is open goes into its text.
    model->toggleTodo(todo(1), TodoSource::meeting(meetingId), meetingStart);
    EXPECT_EQ(window.editor().committedBody(), QStringLiteral("- [x] Call Anna\n- [x] Book room"));
    window.editor().moveCursorToEnd();
    QTest::keyClicks(window.editorView().body(), QStringLiteral(" today"));
    // The window tries its saves while the first tick waits with it.
    turnUntil([] { return false; }, 1500ms);

    foreign.release();
    turnUntil([&] { return model->pendingWrites().empty() && !window.session().isSavePending(); }, 10s);
    EXPECT_EQ(MeetingStore(model->database()).get(meetingId).value().notes, "- [x] Call Anna\n- [x] Book room today");
    EXPECT_EQ(window.editor().committedBody(), QStringLiteral("- [x] Call Anna\n- [x] Book room today"));
    EXPECT_EQ(window.session().saveError(), QString());
}

TEST_F(WindowsOverABusyDatabaseTest, aMeetingWindowSavesNothingWhileATickOfItsMeetingIsOnItsWaySoALaterChangeStands)
{
    platform->systemAccess.display = false;
    {
        const auto database = AppDatabase::open(data);
        meetingStart = platform->testClock.now() - Seconds(1800);
        insertMeeting(*database, meetingId, meetingStart, platform->testClock.now() - Seconds(60), "Weekly sync",
                      "- [ ] Call Anna\n- [ ] Book room");
        NoteStore(database).insert(platform->testClock.now(), u"Todos", u"- [ ] Call Bob", std::nullopt,
                                   TimeZone::current());
    }
    start();
    // The store refuses a todo's append for its few tries, and only that: the tick behind it waits on
    // the road while the database is free for the window's saves.
    ASSERT_TRUE(executeWhenFree("CREATE TRIGGER refuse BEFORE UPDATE ON notes WHEN NEW.body LIKE '%- [ ] Buy milk' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ASSERT_TRUE(model->addTodo(u"Buy milk"));
    model->toggleTodo(TodoParser::todos(u"- [ ] Call Anna").at(0), TodoSource::meeting(meetingId), meetingStart);
    MeetingNotesWindow& window = openMeeting();
    ASSERT_EQ(window.editor().committedBody(), QStringLiteral("- [x] Call Anna\n- [ ] Book room"));
    // The person takes the tick back in the window and writes on: that is what the meeting keeps, once
    // the tick on its way has landed under it.
    model->toggleTodo(TodoParser::todos(u"- [x] Call Anna").at(0), TodoSource::meeting(meetingId), meetingStart);
    QTest::keyClicks(window.editorView().body(), QStringLiteral(" today"));
    ASSERT_EQ(window.editor().committedBody(), QStringLiteral("- [ ] Call Anna\n- [ ] Book room today"));

    turnUntil([&] { return model->pendingWrites().empty() && !window.session().isSavePending(); }, 10s);
    EXPECT_TRUE(model->pendingWrites().empty());
    EXPECT_EQ(MeetingStore(model->database()).get(meetingId).value().notes, "- [ ] Call Anna\n- [ ] Book room today");
    EXPECT_EQ(window.session().saveError(), QString());
}

TEST_F(WindowsOverABusyDatabaseTest, aMeetingTitleFoundUnderTheLockShowsInItsWindowOpenedMeanwhileAndLands)
{
    platform->systemAccess.display = false;
    start();
    const std::string teams = "com.microsoft.teams2";
    platform->desktop.audio.set({{teams, true}});
    ASSERT_TRUE(settleUntil([&] {
        platform->loop.advance(1.0);
        return model->currentMeetingId().has_value();
    }));
    const std::int64_t id = *model->currentMeetingId();
    const std::string defaultTitle = MeetingStore(model->database()).get(id).value().title;
    // The call's window opened without the keyboard; the person closes it.
    ASSERT_NE(windows->meetingNotesWindows().window(id), nullptr);
    windows->meetingNotesWindows().window(id)->close();

    ForeignWrite foreign(data);
    platform->desktop.titles.set(teams, {"Meeting join | Design review"});
    ASSERT_TRUE(settleUntil([&] {
        platform->loop.advance(1.0);
        return !model->pendingWrites().empty();
    }));
    model->openMeetingNotes(id);
    MeetingNotesWindow* window = windows->meetingNotesWindows().window(id);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->editorView().titleField()->text(), QStringLiteral("Design review"));
    QTest::keyClicks(window->editorView().body(), QStringLiteral("Decided on B"));
    turnUntil([] { return false; }, 1500ms);

    foreign.release();
    turnUntil([&] { return model->pendingWrites().empty() && !window->session().isSavePending(); }, 10s);
    const Meeting stored = MeetingStore(model->database()).get(id).value();
    EXPECT_NE(stored.title, defaultTitle);
    EXPECT_EQ(stored.title, "Design review");
    EXPECT_EQ(stored.notes, "Decided on B");
}

TEST_F(WindowsOverABusyDatabaseTest, windowsOpenedWhileTheStartWaitsToStoreTheKeptTextsShowThemAndTypingThereKeepsBoth)
{
    platform->systemAccess.display = false; // no captures: only the notes' writes
    Instant noteCreated;
    {
        const auto database = AppDatabase::open(data);
        noteCreated = platform->testClock.now() - Seconds(3600);
        noteId = NoteStore(database).insert(noteCreated, u"Quit test", u"Saved earlier", std::nullopt,
                                            TimeZone::current());
        meetingStart = platform->testClock.now() - Seconds(1800);
        insertMeeting(*database, meetingId, meetingStart, platform->testClock.now() - Seconds(60), "Weekly sync",
                      "Agenda");
        noteCreated = NoteStore(database).get(noteId).value().createdAt;
    }
    // The last run kept both texts; another program holds the database when this one starts.
    UnsavedNotes::keep(data, {{noteCreated, u"Quit test", u"Saved earlier and kept", noteId}},
                       {UserWrite{UserWrite::MeetingNotes{meetingId, meetingStart, "Weekly sync", "Agenda kept"}}.toJson()});
    ForeignWrite foreign(data);
    const std::jthread safetyNet = foreign.releaseAfter(60s);
    start();
    NoteWindow& note = openNote();
    MeetingNotesWindow& meeting = openMeeting();
    EXPECT_EQ(note.editor().committedBody(), QStringLiteral("Saved earlier and kept"));
    EXPECT_EQ(meeting.editor().committedBody(), QStringLiteral("Agenda kept"));
    QTest::keyClicks(note.editorView().body(), QStringLiteral(" and typed"));
    QTest::keyClicks(meeting.editorView().body(), QStringLiteral(" and decided"));
    // The windows try their saves while the kept texts wait with them: they wait for those texts, not
    // only for the database.
    const std::string noteHeld = "earlier changes to this note are still being stored";
    const std::string meetingHeld = "earlier changes to these notes are still being stored";
    const auto logged = [&](const std::string& text) {
        const auto lines = log.lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    turnUntil([&] { return logged(noteHeld) && logged(meetingHeld); }, 10s);
    EXPECT_THAT(log.lines(), Contains(HasSubstr(noteHeld)));
    EXPECT_THAT(log.lines(), Contains(HasSubstr(meetingHeld)));

    foreign.release();
    turnUntil(
        [&] {
            return model->pendingWrites().empty() && !note.session().isSavePending()
                && !meeting.session().isSavePending();
        },
        10s);
    EXPECT_EQ(storedNoteBody(), u"Saved earlier and kept and typed");
    EXPECT_EQ(MeetingStore(model->database()).get(meetingId).value().notes, "Agenda kept and decided");
    EXPECT_FALSE(std::filesystem::exists(data / UnsavedNotes::fileName));
    EXPECT_EQ(note.session().saveError(), QString());
    EXPECT_EQ(meeting.session().saveError(), QString());
}

TEST_F(WindowsOverABusyDatabaseTest, aQuitUnderAnotherProgramsLockEndsInTimeTakesNoCaptureAndTheNextStartStoresBothTextsWhereTheyBelong)
{
    startWithANoteAndAMeeting();
    ASSERT_TRUE(recordFirstSpan());
    NoteWindow& note = openNote();
    MeetingNotesWindow& meeting = openMeeting();
    ForeignWrite foreign(data);
    // Ends the other program's write after a while, so that a quit that waits on cannot hang the test.
    const std::jthread safetyNet = foreign.releaseAfter(30s);
    QTest::keyClicks(note.editorView().body(), QStringLiteral(" and typed at the quit"));
    QTest::keyClicks(meeting.editorView().body(), QStringLiteral(" decided"));
    const std::size_t grabs = platform->desktop.grabber.grabs().size();
    const std::size_t calls = platform->model->callCount();

    // As the program does: the model's request ends Qt's loop, then the windows close and the model
    // shuts down; a capture comes due at once.
    QObject::connect(model.get(), &AppModel::terminateRequested, qApp, &ProgramQuit::endEventLoop,
                     Qt::QueuedConnection);
    QTimer pump;
    QObject::connect(&pump, &QTimer::timeout, [&] { platform->loop.runPending(); });
    pump.start(5);
    std::chrono::nanoseconds asked{0};
    QTimer::singleShot(0, [&] {
        asked = unqueuedTime();
        model->requestQuit();
        platform->testClock.advance(301);
    });
    constexpr int stuck = 99;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(stuck); });
    giveUp.start(10'000);
    const int status = QApplication::exec();
    giveUp.stop();
    model->closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    model->shutDown();
    // The main thread's own time: a busy machine's delays in giving it a core are not the quit's.
    const auto quitTook = unqueuedTime() - asked;
    pump.stop();

    EXPECT_EQ(status, 0) << "a window held the quit up";
    std::cout << "from the request to the end of the shutdown: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(quitTook).count() << " ms\n";
    // The windows close within the main thread's budget each; the tracker gets its 2 s.
    EXPECT_LT(quitTook, AppModel::shutDownWait + 1500ms);
    EXPECT_EQ(platform->desktop.grabber.grabs().size(), grabs);
    EXPECT_EQ(platform->model->callCount(), calls);
    EXPECT_THAT(log.lines(), Contains(HasSubstr("Quillmere: kept 1 note that had not been saved in ")));
    EXPECT_THAT(log.lines(), Contains(HasSubstr("Quillmere: kept 1 write that had not landed in ")));

    foreign.release();
    model.reset();
    AppModel& next = start();
    ASSERT_TRUE(settleUntil([&] { return !std::filesystem::exists(data / UnsavedNotes::fileName); }));
    EXPECT_EQ(NoteStore(next.database()).get(noteId).value().body, u"Saved earlier and typed at the quit");
    // The meeting's notes go back into their meeting, not into a note of their own.
    const Meeting stored = MeetingStore(next.database()).get(meetingId).value();
    EXPECT_EQ(stored.title, "Weekly sync");
    EXPECT_EQ(stored.notes, "Agenda decided");
    EXPECT_TRUE(NoteStore(next.database()).notes({meetingStart, meetingStart + Seconds(1)}).empty());
}

} // namespace
