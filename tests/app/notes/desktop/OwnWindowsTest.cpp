#include "app/notes/MeetingNotesWindow.h"
#include "app/notes/MeetingNotesWindows.h"
#include "app/notes/NoteEditorView.h"
#include "app/notes/NotePanel.h"
#include "app/notes/NoteTextView.h"
#include "app/notes/NoteWindow.h"
#include "app/notes/NoteWindows.h"
#include "app/notes/SlashMenuPanel.h"
#include "linux/x11/X11WindowSystem.h"
#include "tests/app/notes/FakeRecords.h"
#include "tests/support/ThreadMainLoop.h"

#include <gtest/gtest.h>

#include <QTest>

#include <unistd.h>

#include <algorithm>

namespace quillmere {
namespace {

// The capture paints out the on-screen windows that carry this process's id; every window of the
// notes must be among them, the slash menu and the marked-moment panel included.
class OwnWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the desktop session (scripts/desktop-session)";
        connection = std::make_unique<XcbConnection>();
        windowSystem = std::make_unique<X11WindowSystem>(*connection, loop, resolver);
    }

    bool listedAsOurs(const QWidget& window)
    {
        const auto windows = windowSystem->onScreenWindows();
        const auto id = static_cast<std::uint32_t>(window.winId());
        return std::any_of(windows.begin(), windows.end(),
                           [&](const WindowInfo& info) { return info.id == id && info.pid == getpid(); });
    }

    test::ThreadMainLoop loop;
    const AppIdentityResolver resolver{DesktopEntries::load()};
    std::unique_ptr<XcbConnection> connection;
    std::unique_ptr<X11WindowSystem> windowSystem;
};

TEST_F(OwnWindowsTest, aNoteWindowAndItsSlashMenuCarryThisProcessesId)
{
    NoteWindows windows(std::make_unique<test::FakeNoteRecords>(), {});
    NoteWindow* window = windows.openNew(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    NoteTextView* body = window->editorView().body();
    body->setFocus();
    QTest::keyClicks(body, QStringLiteral("/"));
    SlashMenuPanel* menu = window->editorView().slashMenu();
    ASSERT_TRUE(menu->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::qWait(100);
    EXPECT_TRUE(listedAsOurs(*window));
    EXPECT_TRUE(listedAsOurs(*menu));
    QTest::keyClick(body, Qt::Key_Escape);
    QTest::keyClick(body, Qt::Key_Backspace);
}

TEST_F(OwnWindowsTest, aMeetingNotesWindowAndTheNotePanelCarryThisProcessesId)
{
    auto records = std::make_unique<test::FakeMeetingRecords>();
    records->rows[1] = Meeting{1, instantFromEpochSeconds(1'765'029'900), std::nullopt, {}, 0, "Sync", ""};
    MeetingNotesWindows windows(std::move(records), {});
    MeetingNotesWindow* window = windows.open(1, false);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    NotePanel panel(nullptr, [](std::optional<QString>) {});
    panel.present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QTest::qWait(100);
    EXPECT_TRUE(listedAsOurs(*window));
    EXPECT_TRUE(listedAsOurs(panel));
    panel.skip();
}

} // namespace
} // namespace quillmere
