#include "tests/app/notes/FakeRecords.h"
#include "tests/app/notes/QStringPrinter.h"
#include "tests/app/voice/DictationFakes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestClock.h"
#include "app/notes/DesktopNoteWindows.h"
#include "app/notes/DictationCapsuleView.h"
#include "app/notes/MeetingNotesWindow.h"
#include "app/notes/MeetingNotesWindows.h"
#include "app/notes/NoteDictationWindow.h"
#include "app/notes/NoteEditorView.h"
#include "app/notes/MomentNotSavedPanel.h"
#include "app/notes/NotePanel.h"
#include "app/notes/NoteTextView.h"
#include "app/notes/NoteWindow.h"
#include "app/notes/NoteWindows.h"
#include "app/notes/SpeakPromptView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <chrono>
#include <thread>

namespace quillmere {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// 2025-12-06 14:05:00 UTC.
const Instant meetingStart = instantFromEpochSeconds(1'765'029'900);

// The windows over real registries with rows in memory, and the app model's note dictation over a fake
// microphone and fake transcriptions.
class DesktopNoteWindowsTest : public test::Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        auto notes = std::make_unique<test::FakeNoteRecords>();
        auto meetings = std::make_unique<test::FakeMeetingRecords>();
        noteRecords = notes.get();
        meetingRecords = meetings.get();
        Meeting meeting;
        meeting.id = 5;
        meeting.startedAt = meetingStart;
        meeting.title = "Teams meeting 14:05";
        meeting.notes = "- [ ] agenda";
        meetingRecords->rows[5] = meeting;

        NoteWindowing::Events events;
        events.saved = [this] { ++saves; };
        events.meetingNotesClosed = [this](std::int64_t id) { closedMeetings.push_back(id); };
        events.noteWindowClosed = [this](std::optional<std::int64_t> id) { closedNotes.push_back(id); };
        events.digestInfo = [](std::int64_t id) -> std::optional<NoteWindowing::DigestInfo> {
            return NoteWindowing::DigestInfo{DayMeeting{id, meetingStart, meetingStart, true, "Teams meeting 14:05", {}},
                                             MeetingDigestState{MeetingDigestState::Kind::inProgress, {}}, std::nullopt};
        };
        events.frontmostApp = [this] { return frontApp; };
        windows = std::make_unique<DesktopNoteWindows>(std::move(notes), std::move(meetings),
                                                       [this](Instant) { return noteMeeting; }, std::move(events));

        dictations = std::make_unique<DictationController>(
            microphone, loop, clock,
            DictationController::Host{
                [this] { return sandbox(); },
                [] { return std::optional(std::pair<std::string, std::string>("en_US", "de_DE")); },
                transcriptions.factory(),
                [] {},
                [] { return std::optional<std::int64_t>(); },
                [this] { return frontApp; },
                [this](std::optional<WindowSystem::WindowId> app) {
                    returns.push_back(app ? "activate " + std::to_string(*app) : "step back");
                },
            });
        windows->connectDictation(*dictations);
    }

    void TearDown() override
    {
        transcriptions.releaseAll();
        noteRecords->failing = false;
        meetingRecords->failing = false;
        windows->noteWindows().closeAll();
        windows->meetingNotesWindows().closeAll();
        dictations.reset();
        windows.reset();
        Sandbox::TearDown();
    }

    std::shared_ptr<test::TranscriptionScript> script() const { return transcriptions.scripts.back(); }

    // Runs what the dictation posted until `done` holds; false when it never does.
    bool settle(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            loop.runPending();
            QApplication::processEvents();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    static void activate(QWidget& window)
    {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    NoteWindow* onlyNoteWindow() const
    {
        const auto& open = windows->noteWindows().windows();
        return open.size() == 1 ? open.front() : nullptr;
    }

    std::int64_t storedNote(const std::u16string& body)
    {
        const std::int64_t id = noteRecords->insert(meetingStart, u"Groceries", body, meetingStart);
        noteRecords->writes = 0;
        return id;
    }

    test::LogCapture log;
    TestClock clock{instantFromEpochSeconds(1'780'000'000)};
    test::ManualMainLoop loop{clock};
    test::FakeMicrophone microphone;
    test::FakeTranscriptions transcriptions;
    test::FakeNoteRecords* noteRecords = nullptr;
    test::FakeMeetingRecords* meetingRecords = nullptr;
    std::optional<DayMeeting> noteMeeting;
    std::optional<WindowSystem::WindowId> frontApp;
    int saves = 0;
    std::vector<std::int64_t> closedMeetings;
    std::vector<std::optional<std::int64_t>> closedNotes;
    std::vector<std::string> returns;
    std::unique_ptr<DesktopNoteWindows> windows;
    std::unique_ptr<DictationController> dictations;
};

TEST_F(DesktopNoteWindowsTest, ctrlDDictatesAtTheCaretAndOneUndoRestoresTheTextBeforeIt)
{
    windows->openNewNote(true);
    NoteWindow* window = onlyNoteWindow();
    ASSERT_NE(window, nullptr);
    activate(*window);
    NoteTextView* body = window->editorView().body();
    QTest::keyClicks(body, QStringLiteral("Call"));
    ASSERT_EQ(window->editor().body(), QStringLiteral("Call"));

    QTest::keyClick(body, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(dictations->isDictating());
    EXPECT_TRUE(body->isReadOnly());
    EXPECT_TRUE(window->editorView().capsule()->isVisible());
    EXPECT_FALSE(window->editorView().speakButton()->isVisible());
    EXPECT_FALSE(window->editorView().speakPrompt()->isVisible());

    script()->update("en_US", {"Anna", "tomo"});
    loop.runPending();
    EXPECT_EQ(body->toPlainText(), QStringLiteral("Call Anna tomo"));
    EXPECT_EQ(window->editor().committedBody(), QStringLiteral("Call"));

    QTest::keyClick(body, Qt::Key_Return);
    EXPECT_FALSE(dictations->isDictating());
    EXPECT_TRUE(window->editor().dictationStatus().isFinishing());
    EXPECT_FALSE(window->editorView().capsule()->doneButton()->isEnabled());
    script()->finishWith("Anna tomorrow");
    ASSERT_TRUE(settle([&] { return window->editor().dictationStatus().dictation() == nullptr; }));

    EXPECT_EQ(body->toPlainText(), QStringLiteral("Call Anna tomorrow"));
    EXPECT_FALSE(body->isReadOnly());
    EXPECT_TRUE(window->editorView().speakPrompt()->isVisible());
    QTest::keyClick(body, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(body->toPlainText(), QStringLiteral("Call"));
    EXPECT_EQ(window->editor().body(), QStringLiteral("Call"));
}

TEST_F(DesktopNoteWindowsTest, aSpokenNoteOpensANoteThatIsStoredAndClosedWithItsTextThenGoesBack)
{
    frontApp = 77;
    dictations->speakNote();
    NoteWindow* window = onlyNoteWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(dictations->isDictating());
    EXPECT_EQ(windows->dictationWindow(window)->previousApp(), 77u);

    dictations->stopDictation(true, true);
    script()->finishWith("buy milk");
    ASSERT_TRUE(settle([&] { return windows->noteWindows().windows().empty(); }));

    ASSERT_EQ(noteRecords->rows.size(), 1u);
    EXPECT_EQ(noteRecords->rows.begin()->second.body, u"buy milk");
    EXPECT_THAT(returns, ElementsAre("activate 77"));
    EXPECT_THAT(closedNotes, ElementsAre(std::nullopt));
}

TEST_F(DesktopNoteWindowsTest, nothingHeardLeavesTheNoteAsItWasAndTheCapsuleSaysSo)
{
    windows->openNewNote(true);
    NoteWindow* window = onlyNoteWindow();
    ASSERT_NE(window, nullptr);
    window->editor().dictationActions().toggle();
    ASSERT_TRUE(dictations->isDictating());
    window->editor().dictationActions().toggle();
    script()->finishWith("   ");
    ASSERT_TRUE(settle([&] { return window->editor().dictationStatus().dictation() == nullptr; }));

    EXPECT_EQ(window->editor().body(), QString());
    DictationCapsuleView* capsule = window->editorView().capsule();
    EXPECT_TRUE(capsule->isVisible());
    EXPECT_TRUE(capsule->showsMessage());
    EXPECT_EQ(capsule->messageLabel()->text(), QStringLiteral("No speech recognized"));
    EXPECT_FALSE(capsule->doneButton()->isVisible());
}

TEST_F(DesktopNoteWindowsTest, closingAWindowCancelsTheDictationIntoIt)
{
    windows->openNewNote(true);
    NoteWindow* window = onlyNoteWindow();
    ASSERT_NE(window, nullptr);
    QTest::keyClicks(window->editorView().body(), QStringLiteral("kept"));
    window->editor().dictationActions().toggle();
    ASSERT_TRUE(dictations->isDictating());
    script()->update("en_US", {"never stored", ""});
    loop.runPending();

    ASSERT_TRUE(window->close());
    EXPECT_FALSE(dictations->isDictating());
    EXPECT_THAT(script()->calls(), Contains("cancel"));
    ASSERT_EQ(noteRecords->rows.size(), 1u);
    EXPECT_EQ(noteRecords->rows.begin()->second.body, u"kept");
}

TEST_F(DesktopNoteWindowsTest, closingAMeetingsNotesCancelsTheDictationIntoThem)
{
    ASSERT_TRUE(windows->openMeetingNotes(5, false));
    MeetingNotesWindow* window = windows->meetingNotesWindows().window(5);
    window->editor().moveCursorToEnd();
    window->editor().dictationActions().toggle();
    ASSERT_TRUE(dictations->isDictating());
    script()->update("en_US", {"never stored", ""});
    loop.runPending();

    ASSERT_TRUE(window->close());
    EXPECT_FALSE(dictations->isDictating());
    EXPECT_THAT(script()->calls(), Contains("cancel"));
    EXPECT_THAT(closedMeetings, ElementsAre(5));
    EXPECT_EQ(meetingRecords->rows[5].notes, "- [ ] agenda");
}

TEST_F(DesktopNoteWindowsTest, aTodoOfAnOpenNoteIsFlippedInItsEditorAndStoredAtOnce)
{
    const std::int64_t id = storedNote(u"- [ ] buy milk\n- [ ] call Anna");
    EXPECT_EQ(windows->toggleNoteTodo(id, 1, u"call Anna", false), std::nullopt); // no window shows it
    frontApp = 42;
    windows->noteWindows().open(id);
    NoteWindow* window = onlyNoteWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(windows->dictationWindow(window)->previousApp(), std::nullopt); // only new notes remember one

    EXPECT_EQ(windows->toggleNoteTodo(id, 1, u"call Anna", false), true);
    EXPECT_EQ(noteRecords->rows[id].body, u"- [ ] buy milk\n- [x] call Anna");
    EXPECT_EQ(window->editor().undoActionName(), QStringLiteral("Check Todo"));
    EXPECT_EQ(windows->toggleNoteTodo(id, 1, u"call Bernd", false), false);

    window->editor().dictationActions().toggle();
    ASSERT_TRUE(windows->isDictatingInNote(id));
    EXPECT_EQ(windows->toggleNoteTodo(id, 0, u"buy milk", false), false);
    EXPECT_EQ(noteRecords->rows[id].body, u"- [ ] buy milk\n- [x] call Anna");
}

TEST_F(DesktopNoteWindowsTest, aStoredNoteOpensInOneWindowWithItsText)
{
    const std::int64_t id = storedNote(u"- [ ] buy milk");
    windows->openNote(id);
    windows->openNote(id);
    NoteWindow* window = onlyNoteWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(windows->noteText(id), u"- [ ] buy milk");
}

TEST_F(DesktopNoteWindowsTest, anAddedTodoGoesIntoTheOpenNoteAsOneStepAndIsStored)
{
    const std::int64_t id = storedNote(u"Plan");
    windows->noteWindows().open(id);
    ASSERT_EQ(windows->noteText(id), std::u16string(u"Plan"));
    windows->applyToNote(id, TextEdit{{4, 0}, u"\n- [ ] ship it", 18}, "Add Todo");

    EXPECT_EQ(noteRecords->rows[id].body, u"Plan\n- [ ] ship it");
    EXPECT_EQ(onlyNoteWindow()->editor().undoActionName(), QStringLiteral("Add Todo"));
    EXPECT_EQ(windows->noteText(id), std::u16string(u"Plan\n- [ ] ship it"));
    EXPECT_EQ(windows->noteText(id + 1), std::nullopt);

    windows->discardNote(id);
    QApplication::processEvents();
    EXPECT_TRUE(windows->noteWindows().windows().empty());
}

TEST_F(DesktopNoteWindowsTest, anAddedTodoAtTheEndOfALongNoteIsScrolledIntoViewWithoutMovingTheSelection)
{
    std::u16string body;
    for (int line = 0; line < 120; ++line)
        body += u"line " + std::u16string(1, char16_t(u'a' + line % 26)) + u"\n";
    const std::int64_t id = storedNote(body);
    windows->noteWindows().open(id);
    NoteWindow* window = onlyNoteWindow();
    window->resize(400, 300);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    NoteTextView* view = window->editorView().body();
    window->editor().selectionMoved(0, 4);
    ASSERT_EQ(view->verticalScrollBar()->value(), 0);

    const int end = static_cast<int>(body.size());
    windows->applyToNote(id, TextEdit{{end, 0}, u"- [ ] ship it", end + 13}, "Add Todo");

    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(view->textCursor().anchor(), 0);
    EXPECT_EQ(view->textCursor().position(), 4);
    EXPECT_EQ(window->editor().anchor(), 0);
    EXPECT_EQ(window->editor().cursor(), 4);
}

TEST_F(DesktopNoteWindowsTest, aMeetingCountsAsOpenWhileItsNotesOrANoteOfItAreOpen)
{
    EXPECT_FALSE(windows->meetingNotesOpen(5));
    ASSERT_TRUE(windows->openMeetingNotes(5, false));
    EXPECT_TRUE(windows->meetingNotesOpen(5));
    EXPECT_FALSE(windows->openMeetingNotes(6, false)); // no such meeting
    ASSERT_TRUE(windows->meetingNotesWindows().window(5)->close());
    EXPECT_THAT(closedMeetings, ElementsAre(5));
    EXPECT_FALSE(windows->meetingNotesOpen(5));

    noteMeeting = DayMeeting{5, meetingStart, meetingStart, false, "Teams meeting 14:05", {}};
    windows->openNewNote(false);
    EXPECT_TRUE(windows->meetingNotesOpen(5));
    ASSERT_TRUE(onlyNoteWindow()->close());
    EXPECT_THAT(closedNotes, ElementsAre(std::optional<std::int64_t>(5)));
    EXPECT_FALSE(windows->meetingNotesOpen(5));
}

TEST_F(DesktopNoteWindowsTest, theNewNoteKeyClosesTheKeyNoteWindowAndGivesTheWindowItCameFrom)
{
    EXPECT_EQ(windows->keyWindow(), NoteWindowing::KeyWindow::none);
    frontApp = 42;
    windows->openNewNote(false);
    NoteWindow* window = onlyNoteWindow();
    activate(*window);
    EXPECT_EQ(windows->keyWindow(), NoteWindowing::KeyWindow::note);
    QTest::keyClicks(window->editorView().titleField(), QStringLiteral("Idea"));

    EXPECT_EQ(windows->closeKeyNoteWindow(), 42u);
    QApplication::processEvents();
    EXPECT_TRUE(windows->noteWindows().windows().empty());
    ASSERT_EQ(noteRecords->rows.size(), 1u);
    EXPECT_EQ(noteRecords->rows.begin()->second.title, u"Idea");
}

TEST_F(DesktopNoteWindowsTest, aKeyNoteWindowThatCannotStoreStaysOpenAndGivesNoWindowToGoBackTo)
{
    frontApp = 42;
    windows->openNewNote(false);
    NoteWindow* window = onlyNoteWindow();
    activate(*window);
    QTest::keyClicks(window->editorView().titleField(), QStringLiteral("Idea"));
    noteRecords->failing = true;

    EXPECT_EQ(windows->closeKeyNoteWindow(), std::nullopt);
    EXPECT_EQ(onlyNoteWindow(), window);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(DesktopNoteWindowsTest, closingAllStoresTextTypedAMomentAgo)
{
    windows->openNewNote(true);
    NoteWindow* window = onlyNoteWindow();
    activate(*window);
    QTest::keyClicks(window->editorView().body(), QStringLiteral("Call Anna"));
    ASSERT_TRUE(window->session().isSavePending());
    ASSERT_TRUE(noteRecords->rows.empty());

    const auto unsaved = windows->closeAll();
    EXPECT_TRUE(unsaved.notes.empty() && unsaved.meetings.empty());
    ASSERT_EQ(noteRecords->rows.size(), 1u);
    EXPECT_EQ(noteRecords->rows.begin()->second.body, u"Call Anna");
    EXPECT_TRUE(windows->noteWindows().windows().empty());
}

TEST_F(DesktopNoteWindowsTest, closingAllDeletesAStoredNoteTheUserEmptied)
{
    const std::int64_t id = storedNote(u"buy milk");
    windows->openNote(id);
    NoteWindow* window = onlyNoteWindow();
    activate(*window);
    window->editor().setTitle(QString());
    QTest::keyClick(window->editorView().body(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window->editorView().body(), Qt::Key_Delete);
    ASSERT_TRUE(window->session().isBlank());

    const auto unsaved = windows->closeAll();
    EXPECT_TRUE(unsaved.notes.empty() && unsaved.meetings.empty());
    EXPECT_FALSE(noteRecords->rows.contains(id));
}

TEST_F(DesktopNoteWindowsTest, closingAllHandsBackWhatTheStoreRefusedAndClosesThoseWindowsToo)
{
    ASSERT_TRUE(windows->openMeetingNotes(5, true));
    MeetingNotesWindow* meeting = windows->meetingNotesWindows().window(5);
    activate(*meeting);
    windows->moveMeetingNotesCursorToEnd(5);
    QTest::keyClicks(meeting->editorView().body(), QStringLiteral(" today"));
    windows->openNewNote(false);
    NoteWindow* note = onlyNoteWindow();
    activate(*note);
    QTest::keyClicks(note->editorView().titleField(), QStringLiteral("Idea"));
    const Instant noteCreated = note->session().createdAt();
    windows->openNewNote(false); // blank: nothing to keep
    noteRecords->failing = true;
    meetingRecords->failing = true;

    const auto unsaved = windows->closeAll();

    // The meeting's notes say which meeting they belong to.
    EXPECT_THAT(unsaved.meetings,
                ElementsAre(UserWrite::MeetingNotes{5, meetingStart, "Teams meeting 14:05", "- [ ] agenda today"}));
    EXPECT_THAT(unsaved.notes, ElementsAre(UnsavedNotes::Note{noteCreated, u"Idea", u""}));
    EXPECT_TRUE(windows->noteWindows().windows().empty());
    EXPECT_TRUE(windows->meetingNotesWindows().windows().empty());
    // Their windows save nothing more, even once the store works again.
    noteRecords->failing = false;
    meetingRecords->failing = false;
    QApplication::processEvents();
    EXPECT_TRUE(noteRecords->rows.empty());
    EXPECT_EQ(meetingRecords->rows[5].notes, "- [ ] agenda");
}

TEST_F(DesktopNoteWindowsTest, closingAllHandsBackAStoredNoteTheStoreRefusedWithItsId)
{
    const std::int64_t id = storedNote(u"buy milk");
    windows->openNote(id);
    NoteWindow* window = onlyNoteWindow();
    activate(*window);
    window->editor().moveCursorToEnd();
    QTest::keyClicks(window->editorView().body(), QStringLiteral(" and eggs"));
    noteRecords->failing = true;

    EXPECT_THAT(windows->closeAll().notes, ElementsAre(UnsavedNotes::Note{meetingStart, u"Groceries", u"buy milk and eggs", id}));
}

TEST_F(DesktopNoteWindowsTest, withoutTheDisplayWhatIsUnsavedIsReadAndThePanelHandsOverItsNoteWithoutClosingAnything)
{
    ASSERT_TRUE(windows->openMeetingNotes(5, true));
    MeetingNotesWindow* meeting = windows->meetingNotesWindows().window(5);
    activate(*meeting);
    windows->moveMeetingNotesCursorToEnd(5);
    QTest::keyClicks(meeting->editorView().body(), QStringLiteral(" today"));
    const std::int64_t id = storedNote(u"buy milk");
    windows->openNote(id); // stored as shown: nothing to keep
    std::vector<std::optional<std::string>> notes;
    windows->openNotePanel(std::nullopt, [&notes](std::optional<std::string> note) { notes.push_back(std::move(note)); });
    QTest::keyClicks(windows->notePanel()->field(), QStringLiteral("Why"));

    const auto unsaved = windows->unsavedWithoutDisplay();
    EXPECT_THAT(unsaved.meetings,
                ElementsAre(UserWrite::MeetingNotes{5, meetingStart, "Teams meeting 14:05", "- [ ] agenda today"}));
    EXPECT_TRUE(unsaved.notes.empty());
    EXPECT_THAT(notes, ElementsAre(std::optional<std::string>("Why")));
    EXPECT_EQ(windows->meetingNotesWindows().windows().size(), 1u);
    EXPECT_EQ(windows->noteWindows().windows().size(), 1u);
}

TEST_F(DesktopNoteWindowsTest, closingAllFinishesAnOpenPanelWithWhatWasTyped)
{
    std::vector<std::optional<std::string>> notes;
    windows->openNotePanel(std::nullopt, [&notes](std::optional<std::string> note) { notes.push_back(std::move(note)); });
    QTest::keyClicks(windows->notePanel()->field(), QStringLiteral("Why the build broke"));

    windows->closeAll();
    EXPECT_THAT(notes, ElementsAre(std::optional<std::string>("Why the build broke")));
    EXPECT_EQ(windows->notePanel(), nullptr);
}

TEST_F(DesktopNoteWindowsTest, theKeyMeetingNotesAreSavedAndTheirReturnWindowIsHandedOverOnce)
{
    ASSERT_TRUE(windows->openMeetingNotes(5, true));
    MeetingNotesWindow* window = windows->meetingNotesWindows().window(5);
    activate(*window);
    windows->setMeetingNotesReturnWindow(5, 31);
    windows->moveMeetingNotesCursorToEnd(5);
    EXPECT_EQ(window->editor().cursor(), 12);
    QTest::keyClicks(window->editorView().body(), QStringLiteral(" today"));
    EXPECT_EQ(windows->keyWindow(), NoteWindowing::KeyWindow::meetingNotes);

    EXPECT_EQ(windows->saveKeyMeetingNotes(), 31u);
    EXPECT_EQ(meetingRecords->rows[5].notes, "- [ ] agenda today");
    EXPECT_EQ(windows->saveKeyMeetingNotes(), std::nullopt);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(DesktopNoteWindowsTest, theVoiceHotKeyDictatesIntoTheKeyWindowOnlyWhenItIsANoteOrMeetingNotesWindow)
{
    EXPECT_FALSE(windows->dictateInKeyWindow());
    ASSERT_TRUE(windows->openMeetingNotes(5, true));
    MeetingNotesWindow* meeting = windows->meetingNotesWindows().window(5);
    activate(*meeting);
    meeting->editor().moveCursorToEnd();

    EXPECT_TRUE(windows->dictateInKeyWindow());
    ASSERT_TRUE(dictations->isDictating());
    EXPECT_NE(meeting->editor().dictationStatus().dictation(), nullptr);
    script()->update("en_US", {"next steps", ""});
    loop.runPending();
    EXPECT_EQ(meeting->editor().body(), QStringLiteral("- [ ] agenda next steps"));
}

// Note rows kept by the test, so that they outlive the windows.
class BorrowedNoteRecords final : public NoteRecords {
public:
    explicit BorrowedNoteRecords(test::FakeNoteRecords& rows)
        : m_rows(rows)
    {
    }
    std::optional<WrittenNote> get(std::int64_t id) override { return m_rows.get(id); }
    std::int64_t insert(Instant createdAt, const std::u16string& title, const std::u16string& body, Instant savedAt) override
    {
        return m_rows.insert(createdAt, title, body, savedAt);
    }
    void update(std::int64_t id, const std::u16string& title, const std::u16string& body, Instant at) override
    {
        m_rows.update(id, title, body, at);
    }
    void remove(std::int64_t id) override { m_rows.remove(id); }

private:
    test::FakeNoteRecords& m_rows;
};

TEST(DesktopNoteWindowsEnd, goingAwayStoresWhatTheWindowsHoldWithoutTellingTheModel)
{
    test::FakeNoteRecords rows;
    int saves = 0;
    NoteWindowing::Events events;
    events.saved = [&saves] { ++saves; };
    auto windows = std::make_unique<DesktopNoteWindows>(std::make_unique<BorrowedNoteRecords>(rows),
                                                        std::make_unique<test::FakeMeetingRecords>(),
                                                        [](Instant) { return std::optional<DayMeeting>(); }, events);
    windows->openNewNote(false);
    NoteWindow* window = windows->noteWindows().windows().front();
    QTest::keyClicks(window->editorView().titleField(), QStringLiteral("Typed just before quitting"));
    ASSERT_TRUE(window->session().isSavePending());
    windows.reset();

    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows.begin()->second.title, u"Typed just before quitting");
    EXPECT_EQ(saves, 0);
}

TEST_F(DesktopNoteWindowsTest, thePanelHandsOverWhatWasTypedOnReturnAndNothingOnEscape)
{
    std::vector<std::optional<std::string>> notes;
    const auto collect = [&notes](std::optional<std::string> note) { notes.push_back(std::move(note)); };
    EXPECT_FALSE(windows->finishNotePanel());

    windows->openNotePanel(std::nullopt, collect);
    NotePanel* panel = windows->notePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    QTest::keyClicks(panel->field(), QStringLiteral("Deploy failed here"));
    QTest::keyClick(panel->field(), Qt::Key_Return);
    EXPECT_EQ(windows->notePanel(), nullptr);

    windows->openNotePanel(std::nullopt, collect);
    QTest::keyClicks(windows->notePanel()->field(), QStringLiteral("half"));
    // The next marked moment keeps what was typed for the earlier one.
    windows->openNotePanel(std::nullopt, collect);
    QTest::keyClick(windows->notePanel()->field(), Qt::Key_Escape);

    EXPECT_THAT(notes, ElementsAre(std::optional<std::string>("Deploy failed here"), std::optional<std::string>("half"),
                                   std::nullopt));
    EXPECT_FALSE(windows->finishNotePanel());
}

TEST_F(DesktopNoteWindowsTest, aMomentNotSavedFinishesAnOpenPanelAndTheNextMomentsPanelTakesItsPlace)
{
    std::vector<std::optional<std::string>> notes;
    const auto collect = [&notes](std::optional<std::string> note) { notes.push_back(std::move(note)); };
    windows->openNotePanel(std::nullopt, collect);
    QTest::keyClicks(windows->notePanel()->field(), QStringLiteral("half"));

    windows->showMomentNotSaved(std::nullopt, "No display to capture");
    MomentNotSavedPanel* notSaved = windows->momentNotSavedPanel();
    ASSERT_NE(notSaved, nullptr);
    EXPECT_EQ(notSaved->message(), QStringLiteral("Could not save this moment: No display to capture"));
    EXPECT_THAT(notes, ElementsAre(std::optional<std::string>("half")));
    EXPECT_EQ(windows->notePanel(), nullptr);

    windows->openNotePanel(std::nullopt, collect);
    EXPECT_EQ(windows->momentNotSavedPanel(), nullptr);
    EXPECT_NE(windows->notePanel(), nullptr);
}

TEST_F(DesktopNoteWindowsTest, thePanelOpensOnTheMonitorItIsGiven)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_FALSE(screens.isEmpty());
    QScreen* last = screens.back();
    const QRect frame = last->geometry();
    windows->openNotePanel(Rect{double(frame.x()), double(frame.y()), double(frame.width()), double(frame.height())},
                           [](std::optional<std::string>) {});
    ASSERT_NE(windows->notePanel(), nullptr);
    EXPECT_TRUE(frame.contains(windows->notePanel()->geometry().center()));
}

} // namespace
} // namespace quillmere
