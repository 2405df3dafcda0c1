#include "tests/app/notes/QStringPrinter.h"
#include "tests/app/notes/FakeRecords.h"
#include "app/notes/MeetingNotesDigestView.h"
#include "app/notes/MeetingNotesWindow.h"
#include "app/notes/MeetingNotesWindows.h"
#include "app/notes/MeetingStatusView.h"
#include "app/notes/NoteEditorView.h"
#include "app/notes/NoteTextView.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/TestClock.h"
#include "app/notes/DictationCapsuleView.h"
#include "app/voice/VoiceRecordingModel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <ostream>
#include <string>

namespace quillmere {
namespace {

// 2025-12-06 14:05:00 UTC.
const Instant start = instantFromEpochSeconds(1'765'029'900);

class MeetingNotesWindowsTest : public ::testing::Test {
protected:
    MeetingNotesWindowsTest()
    {
        auto fake = std::make_unique<test::FakeMeetingRecords>();
        records = fake.get();
        Meeting meeting;
        meeting.id = 5;
        meeting.startedAt = start;
        meeting.title = "Teams meeting 14:05";
        meeting.notes = "- [ ] agenda";
        records->rows[5] = meeting;
        info = MeetingNotesWindows::DigestInfo{DayMeeting{5, start, start, true, meeting.title, {}},
                                               MeetingDigestState{MeetingDigestState::Kind::inProgress, {}},
                                               std::nullopt};
        MeetingNotesWindows::Callbacks callbacks;
        callbacks.didSave = [this] { ++didSave; };
        callbacks.didClose = [this](std::int64_t id) { closed.push_back(id); };
        callbacks.digestInfo = [this](std::int64_t) { return info; };
        windows = std::make_unique<MeetingNotesWindows>(std::move(fake), callbacks, [this] { return now; });
    }

    ~MeetingNotesWindowsTest() override
    {
        records->failing = false;
        windows->closeAll();
    }

    void endMeeting(double afterStart)
    {
        info->meeting.isOpen = false;
        info->meeting.end = start + Seconds(afterStart);
    }

    test::FakeMeetingRecords* records = nullptr;
    test::LogCapture log;
    std::optional<MeetingNotesWindows::DigestInfo> info;
    Instant now = start + Seconds(3725);
    int didSave = 0;
    std::vector<std::int64_t> closed;
    std::unique_ptr<MeetingNotesWindows> windows;
};

TEST_F(MeetingNotesWindowsTest, duringTheCallTheLineShowsHowLongItRunsAndNoDigest)
{
    info->digest = MeetingDigest{1, 5, start, "model", "", "Old digest", false, 0, false, "f"};
    MeetingNotesWindow* window = windows->open(5, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->statusView().text(), QStringLiteral("Call running · 01:02:05"));
    EXPECT_TRUE(window->digestView().isHidden());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Teams meeting 14:05"));
    EXPECT_EQ(window->editorView().body()->toPlainText(), QStringLiteral("- [ ] agenda"));
}

TEST_F(MeetingNotesWindowsTest, afterTheCallTheLineCountsDownTheGraceTimeThenNamesTheDigestState)
{
    MeetingNotesWindow* window = windows->open(5, true);
    endMeeting(3600);
    info->state = MeetingDigestState{MeetingDigestState::Kind::waiting, {}};
    windows->refresh(5);
    EXPECT_EQ(window->statusView().text(),
              QStringLiteral("Call ended 15:05 · 07:55 left for notes and marked moments"));

    now = start + Seconds(4200);
    info->state = MeetingDigestState{MeetingDigestState::Kind::stale, {}};
    info->digest = MeetingDigest{1, 5, start, "model", "", "**Decisions**", false, 0, false, "f"};
    windows->refresh(5);
    EXPECT_EQ(window->statusView().text(),
              QStringLiteral("Notes changed — the digest is stale and is rewritten when you close this window"));
    EXPECT_FALSE(window->digestView().isHidden());
    EXPECT_TRUE(window->digestView().isStaleShown());
}

TEST_F(MeetingNotesWindowsTest, aBlankTitleIsShownAsMeetingNotesAndStoredAsTheDefault)
{
    MeetingNotesWindow* window = windows->open(5, true);
    window->editorView().titleField()->clear();
    QTest::keyClicks(window->editorView().titleField(), QStringLiteral(" "));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Meeting notes"));
    EXPECT_TRUE(windows->closeAll());
    EXPECT_EQ(records->rows[5].title.rfind("Teams meeting ", 0), 0u);
    EXPECT_EQ(closed, std::vector<std::int64_t>{5});
}

TEST_F(MeetingNotesWindowsTest, aFoundTitleReplacesTheDefaultInTheOpenWindow)
{
    MeetingNotesWindow* window = windows->open(5, false);
    EXPECT_TRUE(windows->updateTitle(5, QStringLiteral("Design review"), QStringLiteral("Teams meeting 14:05")));
    EXPECT_EQ(window->editorView().titleField()->text(), QStringLiteral("Design review"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Design review"));
    EXPECT_EQ(records->rows[5].title, "Design review");
}

TEST_F(MeetingNotesWindowsTest, aFoundTitleWithoutAWindowIsLeftToTheCaller)
{
    EXPECT_FALSE(windows->updateTitle(5, QStringLiteral("Design review"), QStringLiteral("Teams meeting 14:05")));
    EXPECT_EQ(records->rows[5].title, "Teams meeting 14:05");
    EXPECT_EQ(didSave, 0);
}

TEST_F(MeetingNotesWindowsTest, ctrlWStoresTheNotesAndClosesTheWindow)
{
    MeetingNotesWindow* window = windows->open(5, true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->editorView().body()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->editorView().body(), QStringLiteral(" and decisions"));
    QTest::keyClick(window->editorView().body(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(closed, std::vector<std::int64_t>{5});
    EXPECT_EQ(records->rows[5].notes, "- [ ] agenda and decisions");
}

TEST_F(MeetingNotesWindowsTest, aWindowWhoseNotesCannotBeStoredStaysOpenAndSaysSo)
{
    MeetingNotesWindow* window = windows->open(5, true);
    records->failing = true;
    QTest::keyClicks(window->editorView().body(), QStringLiteral("Decision: ship "));
    EXPECT_FALSE(windows->closeAll());
    EXPECT_EQ(windows->window(5), window);
    EXPECT_EQ(window->statusView().errorText(),
              QStringLiteral("Could not save these notes, so their window stays open: disk I/O error"));
    records->failing = false;
    EXPECT_TRUE(windows->closeAll());
    EXPECT_EQ(records->rows[5].notes, "- [ ] agendaDecision: ship ");
}

// Opened from the menu or a hot key, whether or not the call had already opened it, the window is there
// to write the notes: typing goes to their end and the long title is shown from its beginning.
TEST_F(MeetingNotesWindowsTest, openedToWriteTheCaretWaitsAtTheEndOfTheNotes)
{
    for (const bool openedByTheCall : {false, true}) {
        SCOPED_TRACE(openedByTheCall ? "after the call opened it" : "opened first from the menu");
        records->rows[5].title = "Teams meeting 02:43 with the finance team about the third quarter numbers";
        records->rows[5].notes = "- [ ] agenda";
        if (openedByTheCall) {
            MeetingNotesWindow* quiet = windows->open(5, false);
            ASSERT_NE(quiet, nullptr);
            EXPECT_EQ(quiet->focusWidget(), quiet->editorView().titleField());
            EXPECT_EQ(quiet->editorView().titleField()->cursorPosition(), 0);
        }
        MeetingNotesWindow* window = windows->open(5, true);
        ASSERT_NE(window, nullptr);
        window->resize(400, 500);
        QLineEdit* title = window->editorView().titleField();
        EXPECT_EQ(window->focusWidget(), window->editorView().body());
        EXPECT_EQ(title->cursorPosition(), 0);
        EXPECT_LT(title->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), title->width() / 4);

        QTest::keyClicks(window->focusWidget(), QStringLiteral(" Budget review with Alice"));
        EXPECT_EQ(window->editor().title(), QStringLiteral("Teams meeting 02:43 with the finance team about the third quarter numbers"));
        EXPECT_EQ(window->editorView().body()->toPlainText(), QStringLiteral("- [ ] agenda Budget review with Alice"));
        EXPECT_TRUE(windows->closeAll());
        EXPECT_EQ(records->rows[5].notes, "- [ ] agenda Budget review with Alice");
    }
}

struct Activation {
    std::string name;
    // Brings the window the call opened quietly to the person, as they or the program do.
    std::function<void(MeetingNotesWindows&, MeetingNotesWindow&)> activate;
};

void PrintTo(const Activation& activation, std::ostream* out)
{
    *out << activation.name;
}

class MeetingNotesActivationTest : public MeetingNotesWindowsTest, public ::testing::WithParamInterface<Activation> {};

// However the window the call opened comes to the keyboard, the first keys typed go to the end of the
// notes and the meeting's title stays as it was.
TEST_P(MeetingNotesActivationTest, theKeyboardGoesToTheEndOfTheNotes)
{
    MeetingNotesWindow* window = windows->open(5, false);
    ASSERT_NE(window, nullptr);
    GetParam().activate(*windows, *window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    NoteTextView* body = window->editorView().body();
    ASSERT_EQ(QApplication::focusWidget(), body);
    EXPECT_EQ(body->textCursor().position(), body->toPlainText().size());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" Budget"));
    EXPECT_EQ(window->editor().title(), QStringLiteral("Teams meeting 14:05"));
    EXPECT_EQ(window->editorView().titleField()->selectedText(), QString());
    EXPECT_EQ(body->toPlainText(), QStringLiteral("- [ ] agenda Budget"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MeetingNotesActivationTest,
    ::testing::Values(Activation{"byTheWindowManager",
                                 [](MeetingNotesWindows&, MeetingNotesWindow& window) { window.activateWindow(); }},
                      Activation{"byTheNewNoteShortcut",
                                 [](MeetingNotesWindows& windows, MeetingNotesWindow&) { windows.open(5, true); }}),
    [](const ::testing::TestParamInfo<Activation>& info) { return info.param.name; });

// Once the person has been in the window, going back to it keeps the caret where they left it.
TEST_F(MeetingNotesWindowsTest, aWindowActivatedAgainKeepsTheCaretWhereThePersonLeftIt)
{
    MeetingNotesWindow* window = windows->open(5, false);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QLineEdit* title = window->editorView().titleField();
    title->setFocus(Qt::MouseFocusReason);
    title->setCursorPosition(0);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(QApplication::focusWidget(), title);
}

// The capsule of a dictation with a long language name and a download under way, in a window at its
// narrowest and at its usual width: it stays wholly inside the editor, and so do its buttons.
TEST_F(MeetingNotesWindowsTest, theDictationCapsuleStaysInsideItsWindow)
{
    MeetingNotesWindow* window = windows->open(5, true);
    ASSERT_NE(window, nullptr);
    TestClock clock{start};
    test::ManualMainLoop loop{clock};
    auto model = std::make_shared<VoiceRecordingModel>(start, VoiceRecordingModel::Locales{"en_US", "en_GB"}, loop);
    model->setPhase(VoiceRecordingModel::Phase::downloading(0.5));
    window->editor().startDictation(model);
    const DictationCapsuleView* capsule = window->editorView().capsule();
    for (const int width : {360, 560}) {
        SCOPED_TRACE(width);
        window->resize(width, 500);
        QApplication::processEvents();
        ASSERT_TRUE(capsule->isVisible());
        EXPECT_TRUE(window->editorView().rect().contains(capsule->geometry())) << capsule->geometry().x() << " "
                                                                                  << capsule->geometry().width();
        for (const QAbstractButton* button : {capsule->switchButton(), capsule->cancelButton(), capsule->doneButton()}) {
            EXPECT_TRUE(button->isVisible());
            EXPECT_TRUE(capsule->rect().contains(button->geometry().translated(button->parentWidget()->pos())))
                << button->text().toStdString();
            EXPECT_GE(button->width(), button->minimumSizeHint().width())
                << button->text().toStdString() << " capsule " << capsule->width() << " of at least "
                << capsule->minimumSizeHint().width() << " in " << window->editorView().width();
        }
    }
    // A long message wraps inside the window instead of running past its edge.
    window->editor().cancelDictation(QStringLiteral("The speech model could not be downloaded: the server answered 503 "
                                                    "Service Unavailable, try again in a few minutes"));
    QApplication::processEvents();
    ASSERT_TRUE(capsule->isVisible());
    EXPECT_TRUE(capsule->showsMessage());
    EXPECT_TRUE(window->editorView().rect().contains(capsule->geometry()));
}

TEST_F(MeetingNotesWindowsTest, anUnknownMeetingOpensNoWindow)
{
    EXPECT_EQ(windows->open(99, true), nullptr);
    records->failing = true;
    EXPECT_EQ(windows->open(5, true), nullptr);
}

} // namespace
} // namespace quillmere
