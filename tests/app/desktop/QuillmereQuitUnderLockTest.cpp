// The built program asked to quit while another program holds the database's write lock and a note
// window holds text that could not be stored: it ends in time, and its next start stores the text.
#include "tests/app/desktop/DataFolderRows.h"
#include "tests/app/desktop/InstalledQuillmereTest.h"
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

class QuillmereQuitUnderLockTest : public InstalledQuillmereTest, public ::testing::WithParamInterface<QuitWay> {};

TEST_P(QuillmereQuitUnderLockTest, endsInTimeAndItsNextStartStoresTheTextTypedUnderTheLock)
{
    auto program = start({"--login-item"});
    ASSERT_TRUE(waitForTrayIcon(*program)) << program->output();
    // "New Note" is the third item under the status line; its window takes the keyboard, title first.
    ASSERT_NO_FATAL_FAILURE(chooseInTray(*program, "Down Down Down Return"));
    ASSERT_TRUE(eventually([&] { return commandOutput("xdotool getactivewindow getwindowname 2>/dev/null") == "Note\n"; }))
        << program->output();
    ASSERT_EQ(std::system("xdotool type --delay 60 'Quit test'"), 0);
    std::string titles;
    ASSERT_TRUE(waitUntil([&] { return (titles = noteTitles(dataFolder())) == "Quit test\n"; })) << titles;

    ForeignWrite other(dataFolder());
    ASSERT_EQ(std::system("xdotool type --delay 60 ' under the lock'"), 0);
    // The save a second later is refused, and tried again until the quit.
    ASSERT_TRUE(program->waitForLine("Quillmere: saving note failed: database is locked")) << program->output();

    const QuitEnd end = quitAndTime(*program, GetParam(), Seconds(15));
    ASSERT_TRUE(end.status.has_value()) << "still running: " << program->output();
    EXPECT_EQ(*end.status, 0) << program->output();
    // The windows give up within the loop's budget; the span tracker, held up too, gets its 2 s.
    EXPECT_LE(end.seconds, 4.0) << program->output();
    EXPECT_THAT(program->output(), HasSubstr("Quillmere: kept 1 note that had not been saved in "));

    other.release();
    auto next = start({"--login-item"});
    EXPECT_TRUE(waitUntil([&] { return (titles = noteTitles(dataFolder())) == "Quit test under the lock\n"; }))
        << titles << next->output();
    ASSERT_TRUE(waitForTrayIcon(*next)) << next->output();
    next->sendSignal(SIGTERM);
    EXPECT_EQ(next->waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(QuitWays, QuillmereQuitUnderLockTest, ::testing::ValuesIn(quitWays()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
