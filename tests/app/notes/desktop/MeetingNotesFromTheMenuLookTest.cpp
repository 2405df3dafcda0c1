// A meeting's notes window as the tray's "Open Notes for Meeting" brings it up after the call opened it
// quietly, drawn by the session's X server and saved for a look (build/screenshots); checked for where
// typing goes, the title's beginning and the dictation capsule inside the window.
#include "tests/app/notes/FakeRecords.h"
#include "app/notes/DictationCapsuleView.h"
#include "app/notes/MeetingNotesWindow.h"
#include "app/notes/MeetingNotesWindows.h"
#include "app/notes/NoteEditorView.h"
#include "app/notes/NoteTextView.h"
#include "app/voice/VoiceRecordingModel.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/TestClock.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <chrono>

namespace quillmere {
namespace {

Instant nowInstant()
{
    return std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
}

QImage screenArea(const QRect& area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

void save(const QImage& image, const QString& name)
{
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUILLMERE_SCREENSHOT_DIR)));
    const QString path = QStringLiteral(QUILLMERE_SCREENSHOT_DIR "/") + name;
    ASSERT_TRUE(image.save(path));
    std::printf("saved %s\n", path.toUtf8().constData());
}

TEST(MeetingNotesFromTheMenuLook, typingGoesToTheEndOfTheNotesAndTheCapsuleStaysInside)
{
    auto fake = std::make_unique<test::FakeMeetingRecords>();
    Meeting meeting;
    meeting.id = 1;
    meeting.startedAt = nowInstant() - Seconds(600);
    meeting.title = "Teams meeting 02:43 with the finance team about the third quarter numbers";
    meeting.notes = "## Agenda\n\n- [ ] Travel budget\n- [ ] Hiring plan\n\n";
    fake->rows[1] = meeting;
    MeetingNotesWindows::Callbacks callbacks;
    callbacks.digestInfo = [&](std::int64_t) {
        return MeetingNotesWindows::DigestInfo{DayMeeting{1, meeting.startedAt, nowInstant(), true, meeting.title, {}},
                                               MeetingDigestState{MeetingDigestState::Kind::inProgress, {}},
                                               std::nullopt};
    };
    MeetingNotesWindows windows(std::move(fake), callbacks);
    // The call opens it without the keyboard; then the tray's item brings it forward to write in.
    MeetingNotesWindow* window = windows.open(1, false);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(windows.open(1, true), window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Budget review with Alice"));
    QTest::qWait(300);
    save(screenArea(window->frameGeometry().adjusted(-10, -10, 10, 10)),
         QStringLiteral("meeting-notes-opened-from-the-menu.png"));
    NoteEditorView& view = window->editorView();
    EXPECT_EQ(QApplication::focusWidget(), view.body());
    EXPECT_EQ(view.titleField()->text(), QString::fromStdString(meeting.title));
    EXPECT_EQ(view.titleField()->cursorPosition(), 0);
    EXPECT_TRUE(view.body()->toPlainText().endsWith("- [ ] Hiring plan\n\nBudget review with Alice"))
        << view.body()->toPlainText().toStdString();

    // A dictation with a long language name and a download under way, in the window at its narrowest.
    TestClock clock{nowInstant()};
    test::ManualMainLoop loop{clock};
    auto model = std::make_shared<VoiceRecordingModel>(nowInstant() - Seconds(8),
                                                       VoiceRecordingModel::Locales{"en_US", "en_GB"}, loop);
    model->setLevel(0.5f);
    model->setPhase(VoiceRecordingModel::Phase::downloading(0.4));
    window->editor().startDictation(model);
    window->resize(360, 420);
    QTest::qWait(300);
    save(screenArea(window->frameGeometry().adjusted(-10, -10, 10, 10)),
         QStringLiteral("meeting-notes-narrow-with-dictation.png"));
    const DictationCapsuleView* capsule = view.capsule();
    ASSERT_TRUE(capsule->isVisible());
    EXPECT_TRUE(view.rect().contains(capsule->geometry()));
    EXPECT_TRUE(capsule->doneButton()->isVisible());
    EXPECT_TRUE(capsule->rect().contains(
        capsule->doneButton()->geometry().translated(capsule->doneButton()->parentWidget()->pos())));
    window->editor().cancelDictation(std::nullopt);
    windows.closeAll();
}

} // namespace
} // namespace quillmere
