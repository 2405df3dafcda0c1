// The built program on an X server of the test's own, which goes away while a note window holds text
// another program's write lock kept from the store: the program keeps the text and ends, and its next
// start stores it. The session's display, which other tests share, stays.
#include "linux/x11/XcbConnection.h"
#include "tests/app/desktop/DataFolderRows.h"
#include "tests/app/desktop/InstalledQuillmereTest.h"
#include "tests/app/desktop/PrivateDisplay.h"
#include "tests/app/desktop/QuillmereProcess.h"
#include "tests/app/desktop/QuitWays.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/support/ForeignWrite.h"
#include "tests/support/Polling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::HasSubstr;

namespace {

class QuillmereDisplayLossTest : public InstalledQuillmereTest {};

TEST_F(QuillmereDisplayLossTest, keepsTheTextTypedUnderALockWhenItsDisplayEndsAndTheNextStartStoresIt)
{
    PrivateDisplay display;
    ASSERT_TRUE(display.ready());
    const std::string xdotool = "env DISPLAY=" + display.name() + " xdotool ";
    auto program = start({"--login-item"}, {"DISPLAY=" + display.name()});
    {
        XcbConnection own(display.name());
        ASSERT_TRUE(eventually([&] { return showsTrayIcon(own, program->pid()); })) << program->output();
    }
    // "New Note" is the third item under the status line; its window takes the keyboard, title first.
    ASSERT_NO_FATAL_FAILURE(chooseInTray(*program, "Down Down Down Return", display.name()));
    ASSERT_TRUE(eventually([&] { return commandOutput(xdotool + "getactivewindow getwindowname 2>/dev/null") == "Note\n"; }))
        << program->output();
    ASSERT_EQ(std::system((xdotool + "type --delay 60 'Display test'").c_str()), 0);
    std::string titles;
    ASSERT_TRUE(waitUntil([&] { return (titles = noteTitles(dataFolder())) == "Display test\n"; })) << titles;

    ForeignWrite other(dataFolder());
    ASSERT_EQ(std::system((xdotool + "type --delay 60 ' under the lock'").c_str()), 0);
    ASSERT_TRUE(program->waitForLine("Quillmere: saving note failed: database is locked")) << program->output();

    display.endServer();
    const auto status = program->waitForExit(Seconds(15));
    ASSERT_TRUE(status.has_value()) << "still running: " << program->output();
    EXPECT_EQ(*status, 1) << program->output();
    EXPECT_THAT(program->output(), HasSubstr("Quillmere: the display went away; keeping what is not stored yet"));
    EXPECT_THAT(program->output(), HasSubstr("Quillmere: kept 1 note that had not been saved in "));

    other.release();
    auto next = start({"--login-item"});
    EXPECT_TRUE(waitUntil([&] { return (titles = noteTitles(dataFolder())) == "Display test under the lock\n"; }))
        << titles << next->output();
    ASSERT_TRUE(waitForTrayIcon(*next)) << next->output();
    next->sendSignal(SIGTERM);
    EXPECT_EQ(next->waitForExit(), 0);
}

} // namespace
