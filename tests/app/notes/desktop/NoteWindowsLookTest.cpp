#include "tests/app/notes/FakeRecords.h"
#include "app/notes/MeetingNotesWindow.h"
#include "app/notes/MeetingNotesWindows.h"
#include "app/notes/NoteEditorView.h"
#include "app/notes/NoteTextView.h"
#include "app/notes/NoteWindow.h"
#include "app/notes/NoteWindows.h"
#include "app/notes/DictationCapsuleView.h"
#include "app/notes/MeetingNotesDigestView.h"
#include "app/notes/MeetingStatusView.h"
#include "app/notes/NoteStatusView.h"
#include "app/notes/SlashMenuPanel.h"
#include "app/voice/VoiceRecordingModel.h"
#include "app/widgets/MarkdownView.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/TestClock.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <chrono>
#include <string>
#include <utility>

namespace quillmere {
namespace {

Instant nowInstant()
{
    return std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
}

// The screen where the windows are (the slash menu is a window of its own), saved for a look.
// Meeting 1, "Design review", which ended an hour ago after an hour, with `notes`.
Meeting designReviewEndedAnHourAgo(std::string notes)
{
    Meeting meeting;
    meeting.id = 1;
    meeting.startedAt = nowInstant() - Seconds(7200);
    meeting.endedAt = nowInstant() - Seconds(3600);
    meeting.title = "Design review";
    meeting.notes = std::move(notes);
    return meeting;
}

QImage screenArea(const QRect& area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

void save(const QImage& image, const QString& name)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUILLMERE_SCREENSHOT_DIR)));
    ASSERT_TRUE(image.save(QStringLiteral(QUILLMERE_SCREENSHOT_DIR "/") + name));
}

TEST(NoteWindowsLook, aNoteWithTodosAndTheSlashMenuOpen)
{
    auto fake = std::make_unique<test::FakeNoteRecords>();
    const std::int64_t id = fake->insert(nowInstant() - Seconds(3600), u"Launch checklist",
                                         u"Before Friday:\n\n- [x] Write the release notes\n- [ ] Ask Ada to "
                                         u"review the installer\n- [ ] Book the demo room 😀\n\n",
                                         nowInstant() - Seconds(600));
    NoteWindows windows(std::move(fake), {});
    windows.open(id);
    NoteWindow& window = *windows.windows().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    NoteTextView* body = window.editorView().body();
    body->setFocus();
    body->moveCursor(QTextCursor::End);
    QTest::keyClicks(body, QStringLiteral("/t"));
    ASSERT_TRUE(window.editorView().slashMenu()->isVisible());
    QTest::qWait(300);

    const QRect area = window.frameGeometry().united(window.editorView().slashMenu()->frameGeometry());
    const QImage image = screenArea(area.adjusted(-10, -10, 10, 10));
    ASSERT_FALSE(image.isNull());
    save(image, QStringLiteral("note-with-todos-and-slash-menu.png"));
    // What the picture shows: the title, the three todos counted, and the menu narrowed to "t".
    EXPECT_EQ(window.editorView().titleField()->text(), "Launch checklist");
    EXPECT_EQ(window.windowTitle(), "Launch checklist");
    EXPECT_TRUE(window.editorView().todoCount()->isVisible());
    EXPECT_EQ(window.editorView().todoCount()->text(), QStringLiteral("3 todos \u00B7 2 open"));
    EXPECT_EQ(window.editorView().slashMenu()->rowTitles(), (QStringList{"/todo", "/time"}));
    EXPECT_TRUE(body->toPlainText().endsWith("/t"));
    EXPECT_TRUE(window.statusView().texts().value(0).startsWith("Created "));
    QTest::keyClick(body, Qt::Key_Escape);
    windows.closeAll();
}

TEST(NoteWindowsLook, aNoteWithADictationShowingLiveText)
{
    auto fake = std::make_unique<test::FakeNoteRecords>();
    const std::int64_t id = fake->insert(nowInstant() - Seconds(3600), u"Standup",
                                         u"Yesterday: finished the importer.\n\nToday:", nowInstant() - Seconds(600));
    NoteWindows windows(std::move(fake), {});
    windows.open(id);
    NoteWindow& window = *windows.windows().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    TestClock clock{nowInstant()};
    test::ManualMainLoop loop{clock};
    auto model = std::make_shared<VoiceRecordingModel>(nowInstant() - Seconds(14), VoiceRecordingModel::Locales{"en_US", "de_DE"},
                                                       loop);
    model->setLevel(0.6f);
    window.editor().moveCursorToEnd();
    window.editor().startDictation(model);
    window.editor().showLiveTranscript({"review the pull request from Ada and then", "update the install"}, false);
    QTest::qWait(300);

    const QImage image = screenArea(window.frameGeometry().adjusted(-10, -10, 10, 10));
    ASSERT_FALSE(image.isNull());
    save(image, QStringLiteral("note-with-dictation-capsule.png"));
    // The live words stand at the cursor and the capsule floats over the note with its controls.
    EXPECT_TRUE(window.editorView().body()->toPlainText().contains(
        "review the pull request from Ada and then update the install"));
    EXPECT_TRUE(window.editorView().body()->toPlainText().startsWith("Yesterday: finished the importer."));
    ASSERT_TRUE(window.editorView().capsule()->isVisible());
    EXPECT_FALSE(window.editorView().capsule()->showsMessage());
    EXPECT_TRUE(window.editorView().capsule()->doneButton()->isVisible());
    EXPECT_TRUE(window.editorView().capsule()->elapsedLabel()->text().startsWith("0:1"))
        << window.editorView().capsule()->elapsedLabel()->text().toStdString();
    window.editor().cancelDictation(std::nullopt);
    windows.closeAll();
}

TEST(NoteWindowsLook, aMeetingNotesWindowDuringACall)
{
    auto fake = std::make_unique<test::FakeMeetingRecords>();
    Meeting meeting;
    meeting.id = 1;
    meeting.startedAt = nowInstant() - Seconds(1325);
    meeting.title = "Design review";
    meeting.notes = "## Decisions\n\n- Ship the installer on Friday\n\n## Follow-ups\n\n- [ ] Send the "
                    "slides to Ada\n- [x] Book the room";
    fake->rows[1] = meeting;
    MeetingNotesWindows::Callbacks callbacks;
    callbacks.digestInfo = [&](std::int64_t) {
        return MeetingNotesWindows::DigestInfo{DayMeeting{1, meeting.startedAt, nowInstant(), true, meeting.title, {}},
                                               MeetingDigestState{MeetingDigestState::Kind::inProgress, {}},
                                               std::nullopt};
    };
    MeetingNotesWindows windows(std::move(fake), callbacks);
    MeetingNotesWindow* window = windows.open(1, true);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(300);
    const QImage image = screenArea(window->frameGeometry().adjusted(-10, -10, 10, 10));
    ASSERT_FALSE(image.isNull());
    save(image, QStringLiteral("meeting-notes-during-a-call.png"));
    EXPECT_EQ(window->editorView().titleField()->text(), "Design review");
    EXPECT_TRUE(window->statusView().text().startsWith("Call running \u00B7 00:22:"))
        << window->statusView().text().toStdString();
    EXPECT_TRUE(window->statusView().errorText().isEmpty());
    EXPECT_TRUE(window->editorView().body()->toPlainText().contains("Send the slides to Ada"));
    EXPECT_EQ(window->editorView().todoCount()->text(), QStringLiteral("2 todos \u00B7 1 open"));
    windows.closeAll();
}

// Opened while a tick made in the overview is still on its way to the store: the box shows it ticked.
TEST(NoteWindowsLook, aMeetingNotesWindowOpenedWhileATickIsOnItsWay)
{
    auto fake = std::make_unique<test::FakeMeetingRecords>();
    test::FakeMeetingRecords& records = *fake;
    const Meeting meeting =
        designReviewEndedAnHourAgo("## Follow-ups\n\n- [ ] Send the slides to Ada\n- [x] Book the room");
    fake->rows[1] = meeting;
    MeetingNotesWindows::Callbacks callbacks;
    callbacks.digestInfo = [&](std::int64_t) {
        return MeetingNotesWindows::DigestInfo{DayMeeting{1, meeting.startedAt, *meeting.endedAt, false, meeting.title, {}},
                                               MeetingDigestState{MeetingDigestState::Kind::waiting, {}},
                                               std::nullopt};
    };
    callbacks.withPendingWrites = [](Meeting stored) {
        stored.notes = "## Follow-ups\n\n- [x] Send the slides to Ada\n- [x] Book the room";
        return stored;
    };
    callbacks.writesPending = [](std::int64_t id) { return id == 1; };
    MeetingNotesWindows windows(std::move(fake), callbacks);
    MeetingNotesWindow* window = windows.open(1, true);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(300);
    const QImage image = screenArea(window->frameGeometry().adjusted(-10, -10, 10, 10));
    ASSERT_FALSE(image.isNull());
    save(image, QStringLiteral("meeting-notes-tick-on-its-way.png"));
    EXPECT_EQ(window->editorView().titleField()->text(), "Design review");
    EXPECT_EQ(window->editorView().body()->toPlainText(),
              QStringLiteral("## Follow-ups\n\n- [x] Send the slides to Ada\n- [x] Book the room"));
    EXPECT_EQ(window->editorView().todoCount()->text(), QStringLiteral("2 todos \u00B7 all done"));
    EXPECT_TRUE(window->statusView().errorText().isEmpty());
    // The tick is the overview's to store; the window wrote nothing over it.
    EXPECT_EQ(records.rows[1].notes, meeting.notes);
    windows.closeAll();
}

TEST(NoteWindowsLook, aNoteWhoseTextCouldNotBeStored)
{
    auto fake = std::make_unique<test::FakeNoteRecords>();
    test::FakeNoteRecords& records = *fake;
    NoteWindows windows(std::move(fake), {});
    NoteWindow* window = windows.openNew(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    records.failing = true;
    window->editorView().body()->setFocus();
    QTest::keyClicks(window->editorView().body(), QStringLiteral("Call the bank about the card"));
    EXPECT_FALSE(windows.closeAll());
    QTest::qWait(300);
    const QImage image = screenArea(window->frameGeometry().adjusted(-10, -10, 10, 10));
    save(image, QStringLiteral("note-save-failed.png"));
    // The window stays open with its text, and its status says why, alone.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->editorView().body()->toPlainText(), "Call the bank about the card");
    ASSERT_EQ(window->statusView().texts().size(), 1);
    EXPECT_TRUE(window->statusView().texts().back().startsWith("Could not save this note"));
    // At the window's smallest width the line is cut at its end.
    window->resize(window->minimumWidth(), window->height());
    QTest::qWait(300);
    save(screenArea(window->frameGeometry().adjusted(-10, -10, 10, 10)), QStringLiteral("note-save-failed-narrow.png"));
    records.failing = false;
    EXPECT_TRUE(windows.closeAll());
}

TEST(NoteWindowsLook, aMeetingNotesWindowWithItsDigestAfterTheCall)
{
    auto fake = std::make_unique<test::FakeMeetingRecords>();
    const Meeting meeting = designReviewEndedAnHourAgo("- [x] Book the room\n- [ ] Send the slides to Ada");
    fake->rows[1] = meeting;
    MeetingNotesWindows::Callbacks callbacks;
    callbacks.digestInfo = [&](std::int64_t) {
        return MeetingNotesWindows::DigestInfo{
            DayMeeting{1, meeting.startedAt, *meeting.endedAt, false, meeting.title, {}},
            MeetingDigestState{MeetingDigestState::Kind::ready, {}},
            MeetingDigest{1, 1, *meeting.endedAt + Seconds(700), "model", "",
                          "## Summary\n\nThe team agreed to **ship the installer on Friday**.\n\n"
                          "## Follow-ups\n\n- Ada reviews the installer\n- Book the demo room",
                          false, 0, false, "f"}};
    };
    MeetingNotesWindows windows(std::move(fake), callbacks);
    MeetingNotesWindow* window = windows.open(1, true);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(300);
    save(screenArea(window->frameGeometry().adjusted(-10, -10, 10, 10)),
         QStringLiteral("meeting-notes-with-digest.png"));
    EXPECT_EQ(window->statusView().text(), "Digest ready");
    EXPECT_TRUE(window->digestView().isVisible());
    EXPECT_FALSE(window->digestView().isStaleShown());
    QStringList shown;
    for (const MarkdownView* view : window->digestView().findChildren<MarkdownView*>())
        shown << view->toPlainText();
    EXPECT_TRUE(shown.join('\n').contains("ship the installer on Friday")) << shown.join('\n').toStdString();
    windows.closeAll();
}

} // namespace
} // namespace quillmere
