// A call as the built program meets it in the desktop session: a recorder of the sound server's,
// run under the Teams client's file name, records from the session's microphone until the program
// counts a meeting. Its notes window opens by itself without taking the keyboard from the window in
// front; opened from the tray menu, behind another window or minimized, it comes to the front with
// the keyboard, and what is typed next is stored with the meeting.
#include "tests/app/desktop/DataFolderRows.h"
#include "tests/app/desktop/InstalledQuillmereTest.h"
#include "tests/app/desktop/QuillmereProcess.h"
#include "tests/linux/ChildProcess.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/linux/XTerm.h"
#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;

namespace {

// The title and notes of every meeting, one line each; empty while there is no database or table yet.
std::string meetingTexts(const std::filesystem::path& dataFolder)
{
    std::string texts;
    for (const TextRow& row : readDataFolderRows(dataFolder, "SELECT title || ' | ' || notes FROM meetings ORDER BY id"))
        texts += row[0].value_or("") + "\n";
    return texts;
}

class QuillmereMeetingNotesTest : public InstalledQuillmereTest {
protected:
    // The sound server names a stream's program after its executable's file name, so a copy of its
    // recorder named "teams" is the Teams client to the program. It records the default source, the
    // session's microphone, into nothing.
    std::unique_ptr<ChildProcess> startCall() const
    {
        const auto teams = sandbox() / "teams";
        std::filesystem::copy_file(std::filesystem::canonical("/usr/bin/pacat"), teams);
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{teams.string(), "--record", "--raw", "--latency-msec=20", "/dev/null"});
    }

    // The program's visible window whose name holds the text; 0 when none came within `timeout`.
    xcb_window_t windowNamed(const QuillmereProcess& program, const std::string& name,
                             std::chrono::milliseconds timeout = patience) const
    {
        xcb_window_t found = 0;
        eventually(
            [&] {
                // Without --all a window would need to match only one of the conditions.
                std::istringstream ids(commandOutput("xdotool search --all --onlyvisible --pid "
                                                     + std::to_string(program.pid()) + " --name '" + name
                                                     + "' 2>/dev/null"));
                unsigned long id = 0;
                return static_cast<bool>(ids >> id) && (found = static_cast<xcb_window_t>(id), true);
            },
            timeout);
        return found;
    }

    static std::string wmState(xcb_window_t window)
    {
        return commandOutput("xprop -id " + std::to_string(window) + " WM_STATE 2>&1");
    }

};

// Where the user left the notes window before asking for it from the tray.
struct LeftBehind {
    const char* name;
    bool minimized;
    friend void PrintTo(const LeftBehind& left, std::ostream* out) { *out << left.name; }
};

class QuillmereMeetingNotesTrayTest : public QuillmereMeetingNotesTest, public ::testing::WithParamInterface<LeftBehind> {};

TEST_P(QuillmereMeetingNotesTrayTest, theTrayItemBringsTheMeetingNotesInFrontWithTheKeyboard)
{
    // Started at login: no window of its own until a meeting or the tray asks for one.
    auto program = start({"--login-item"});
    ASSERT_TRUE(waitForTrayIcon(*program)) << program->output();
    XTerm xterm(*connection, "Somewhere else", "80x24+20+20");
    ASSERT_TRUE(activate(*connection, xterm.window()));

    const auto call = startCall();
    ASSERT_TRUE(program->waitForLine("Quillmere: Teams microphone on")) << program->output();
    // A meeting counts after ten seconds of use; its notes window then opens by itself.
    const xcb_window_t notes = windowNamed(*program, "Teams meeting", patience + std::chrono::seconds(10));
    ASSERT_NE(notes, 0u) << program->output();
    EXPECT_EQ(activeWindow(*connection), xterm.window()) << "the meeting's own opening took the keyboard";
    // The user goes on in the xterm, with the notes behind it or put away.
    if (GetParam().minimized) {
        ASSERT_EQ(std::system(("xdotool windowminimize " + std::to_string(notes)).c_str()), 0);
        ASSERT_TRUE(eventually([&] { return wmState(notes).find("Iconic") != std::string::npos; })) << wmState(notes);
    }
    ASSERT_TRUE(activate(*connection, xterm.window()));

    std::istringstream panel(commandOutput("xdotool search --classname panel 2>/dev/null"));
    std::string tray;
    ASSERT_TRUE(panel >> tray) << "no tray host";
    const auto visibleWindows = [&] {
        return commandOutput("xdotool search --onlyvisible --pid " + std::to_string(program->pid()) + " 2>/dev/null");
    };
    const std::string beforeMenu = visibleWindows();
    ASSERT_EQ(std::system(("xdotool mousemove --window " + tray + " 8 8 click 3").c_str()), 0);
    ASSERT_TRUE(eventually([&] { return visibleWindows().size() > beforeMenu.size(); })) << "no menu";
    // From the bottom: "Quit", "Settings…", "Open daily overview", "Open Notes for Meeting".
    ASSERT_EQ(std::system("sleep 0.3 && xdotool key --delay 80 Up Up Up Up Return"), 0);

    EXPECT_TRUE(eventually([&] { return wmState(notes).find("Normal") != std::string::npos; })) << wmState(notes);
    EXPECT_TRUE(eventually([&] { return activeWindow(*connection) == notes; }))
        << "in front: " << commandOutput("xdotool getactivewindow getwindowname 2>&1") << program->output();
    // Keys typed now reach the notes window's editor, which stores them within a second or two.
    ASSERT_EQ(std::system("xdotool type --delay 60 Agenda"), 0);
    std::string stored;
    EXPECT_TRUE(waitUntil([&] { return (stored = meetingTexts(dataFolder())).find("Agenda") != std::string::npos; }))
        << stored;
}

INSTANTIATE_TEST_SUITE_P(Notes, QuillmereMeetingNotesTrayTest,
                         ::testing::Values(LeftBehind{"behindAnotherWindow", false}, LeftBehind{"minimized", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
