// The built program asked to quit while another program holds the database's write lock and a note
// window holds text that could not be stored: it ends in time, and its next start stores the text.
#include "tests/app/desktop/DataFolderRows.h"
#include "tests/app/desktop/InstalledQuillmereTest.h"
#include "tests/app/desktop/QuillmereProcess.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/support/ForeignWrite.h"
#include "tests/support/Polling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::HasSubstr;

namespace {

// Right-clicks the tray icon and walks its menu with the keys.
void chooseInTray(const QuillmereProcess& program, const std::string& keys)
{
    std::istringstream panel(commandOutput("xdotool search --classname panel 2>/dev/null"));
    std::string tray;
    ASSERT_TRUE(panel >> tray) << "no tray host";
    const auto visible = [&] {
        return commandOutput("xdotool search --onlyvisible --pid " + std::to_string(program.pid()) + " 2>/dev/null");
    };
    const std::string before = visible();
    ASSERT_EQ(std::system(("xdotool mousemove --window " + tray + " 8 8 click 3").c_str()), 0);
    ASSERT_TRUE(eventually([&] { return visible().size() > before.size(); })) << "no menu";
    ASSERT_EQ(std::system(("sleep 0.3 && xdotool key --delay 80 " + keys).c_str()), 0);
}

std::string noteTitles(const std::filesystem::path& dataFolder)
{
    std::string titles;
    for (const TextRow& row : readDataFolderRows(dataFolder, "SELECT title FROM notes ORDER BY id"))
        titles += row[0].value_or("") + "\n";
    return titles;
}

struct QuitWay {
    const char* name;
    std::function<void(QuillmereProcess& program)> ask;
    friend void PrintTo(const QuitWay& way, std::ostream* out) { *out << way.name; }
};

class QuillmereQuitUnderLockTest : public InstalledQuillmereTest, public ::testing::WithParamInterface<QuitWay> {};

TEST_P(QuillmereQuitUnderLockTest, endsInTimeAndItsNextStartStoresTheTextTypedUnderTheLock)
{
    auto program = start({"--login-item"});
    ASSERT_TRUE(program->waitForLine("Quillmere: Teams microphone off")) << program->output();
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

    const auto asked = std::chrono::steady_clock::now();
    GetParam().ask(*program);
    const auto status = program->waitForExit(Seconds(15));
    const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked);

    std::cout << GetParam().name << ": ended " << took.count() << " s after the request\n";
    ASSERT_TRUE(status.has_value()) << "still running: " << program->output();
    EXPECT_EQ(*status, 0) << program->output();
    // The windows give up within the loop's budget; the span tracker, held up too, gets its 2 s.
    EXPECT_LE(took.count(), 4.0) << program->output();
    EXPECT_THAT(program->output(), HasSubstr("Quillmere: kept 1 note the store refused in "));

    other.release();
    auto next = start({"--login-item"});
    EXPECT_TRUE(waitUntil([&] { return (titles = noteTitles(dataFolder())) == "Quit test under the lock\n"; }))
        << titles << next->output();
    // Its signal handlers are in place once its loop runs.
    ASSERT_TRUE(next->waitForLine("Quillmere: Teams microphone off")) << next->output();
    next->sendSignal(SIGTERM);
    EXPECT_EQ(next->waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    QuitWays, QuillmereQuitUnderLockTest,
    ::testing::Values(QuitWay{"trayQuit",
                              [](QuillmereProcess& program) {
                                  // "Quit" is the last item.
                                  chooseInTray(program, "Up Return");
                              }},
                      QuitWay{"SIGTERM", [](QuillmereProcess& program) { program.sendSignal(SIGTERM); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
