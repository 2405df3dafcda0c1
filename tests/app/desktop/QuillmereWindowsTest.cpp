// The program's windows as a person meets them: each item of the tray menu, chosen with the mouse and
// the keyboard; a minimized overview that a second start brings back; and the first placement of the
// main windows on a small screen (a display of the test's own, 1280x720, with its window manager).
#include "tests/app/desktop/InstalledQuillmereTest.h"
#include "tests/app/desktop/QuillmereProcess.h"
#include "tests/linux/ChildProcess.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/support/Polling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class QuillmereWindowsTest : public InstalledQuillmereTest {
protected:
    std::unique_ptr<QuillmereProcess> start(const std::vector<std::string>& arguments = {},
                                            const std::string& display = {}) const
    {
        return InstalledQuillmereTest::start(arguments, display.empty() ? std::vector<std::string>{}
                                                                        : std::vector<std::string>{"DISPLAY=" + display});
    }

    // The managed window (in _NET_CLIENT_LIST) of the program whose name holds the text, as a decimal
    // id; empty when none came.
    static std::string windowNamed(const QuillmereProcess& program, const std::string& name,
                                   const std::string& display = {})
    {
        std::string found;
        eventually([&] {
            const std::string list = commandOutput(prefix(display) + "xprop -root _NET_CLIENT_LIST 2>/dev/null");
            for (std::size_t at = list.find("0x"); at != std::string::npos; at = list.find("0x", at + 2)) {
                const std::string id = std::to_string(std::stoul(list.substr(at), nullptr, 16));
                if (commandOutput(prefix(display) + "xdotool getwindowpid " + id + " 2>/dev/null")
                        == std::to_string(program.pid()) + "\n"
                    && commandOutput(prefix(display) + "xdotool getwindowname " + id + " 2>/dev/null").find(name)
                        != std::string::npos) {
                    found = id;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    static std::string prefix(const std::string& display) { return display.empty() ? "" : "env DISPLAY=" + display + " "; }

    static std::string wmState(const std::string& window, const std::string& display = {})
    {
        return commandOutput(prefix(display) + "xprop -id " + window + " WM_STATE 2>&1");
    }

    static std::string activeWindow(const std::string& display = {})
    {
        std::string id;
        std::istringstream(commandOutput(prefix(display) + "xdotool getactivewindow 2>/dev/null")) >> id;
        return id;
    }
};

// An item of the tray menu: the keys that reach it once the menu is open, and the window it opens.
struct TrayItem {
    const char* name;
    const char* keys;
    const char* window;
    friend void PrintTo(const TrayItem& item, std::ostream* out) { *out << item.name; }
};

class QuillmereTrayTest : public QuillmereWindowsTest, public ::testing::WithParamInterface<TrayItem> {};

TEST_P(QuillmereTrayTest, eachTrayItemOpensItsWindowInFront)
{
    // Started at login: no window of its own until the tray asks for one.
    auto program = start({"--login-item"});
    ASSERT_TRUE(waitForTrayIcon(*program)) << program->output();
    std::istringstream panel(commandOutput("xdotool search --classname panel 2>/dev/null"));
    std::string tray;
    ASSERT_TRUE(panel >> tray) << "no tray host";
    // The menu opens under the pointer on the icon; the keyboard walks its enabled items.
    ASSERT_EQ(std::system(("xdotool mousemove --window " + tray + " 8 8 click 3").c_str()), 0);
    ASSERT_TRUE(eventually([&] { return !commandOutput("xdotool search --onlyvisible --pid " + std::to_string(program->pid()) + " 2>/dev/null").empty(); }));
    ASSERT_EQ(std::system((std::string("sleep 0.3 && xdotool key --delay 80 ") + GetParam().keys).c_str()), 0);

    const std::string window = windowNamed(*program, GetParam().window);
    ASSERT_FALSE(window.empty()) << program->output();
    EXPECT_TRUE(eventually([&] { return activeWindow() == window; })) << program->output();
    EXPECT_THAT(program->output(), Not(HasSubstr("notes are not available yet")));
}

// The menu while tracking: the status line, "Pause for 1 hour", "Pause until tomorrow", "New Note",
// "Speak a Note", "Open daily overview", "Settings…", "Quit" (the status line takes no focus).
INSTANTIATE_TEST_SUITE_P(Items, QuillmereTrayTest,
                         ::testing::Values(TrayItem{"newNote", "Down Down Down Return", "Note"},
                                           TrayItem{"openDailyOverview", "Down Down Down Down Down Return", "Daily Overview"},
                                           TrayItem{"settings", "Up Up Return", "Quillmere Settings"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuillmereWindowsTest, aSecondStartBringsTheMinimizedOverviewBackInFront)
{
    auto first = start();
    const std::string overview = windowNamed(*first, "Daily Overview");
    ASSERT_FALSE(overview.empty()) << first->output();
    ASSERT_EQ(std::system(("xdotool windowminimize " + overview).c_str()), 0);
    ASSERT_TRUE(eventually([&] { return wmState(overview).find("Iconic") != std::string::npos; }))
        << wmState(overview);

    auto second = start();
    EXPECT_EQ(second->waitForExit(), 0) << second->output();
    EXPECT_TRUE(eventually([&] { return wmState(overview).find("Normal") != std::string::npos; }))
        << wmState(overview);
    EXPECT_TRUE(eventually([&] { return activeWindow() == overview; })) << activeWindow();
}

// A display of the test's own with a window manager, at the size asked for.
class SmallScreen {
public:
    explicit SmallScreen(const std::string& size)
        : m_folder(std::filesystem::temp_directory_path() / ("quillmere-screen-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_folder);
        const auto number = m_folder / "display";
        m_server = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/bin/sh", "-c",
                                     "exec Xvfb -displayfd 3 -screen 0 " + size + "x24 -nolisten tcp 3>" + number.string()},
            std::vector<std::string>{}, true);
        eventually([&] {
            std::ifstream file(number);
            int value = -1;
            return static_cast<bool>(file >> value) && (m_display = ":" + std::to_string(value), true);
        });
        if (m_display.empty())
            return;
        m_windowManager = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"},
                                                         std::vector<std::string>{"DISPLAY=" + m_display});
        eventually([&] {
            return commandOutput("env DISPLAY=" + m_display + " xprop -root _NET_SUPPORTING_WM_CHECK 2>&1").find("window id")
                != std::string::npos;
        });
    }
    ~SmallScreen()
    {
        m_windowManager.reset();
        m_server.reset();
        std::filesystem::remove_all(m_folder);
    }

    const std::string& display() const { return m_display; }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<ChildProcess> m_server;
    std::unique_ptr<ChildProcess> m_windowManager;
    std::string m_display;
};

struct Placement {
    const char* name;
    std::vector<std::string> arguments;
    const char* window;
    friend void PrintTo(const Placement& placement, std::ostream* out) { *out << placement.name; }
};

class QuillmerePlacementTest : public QuillmereWindowsTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(QuillmerePlacementTest, aMainWindowFirstOpensWhollyInsideASmallScreen)
{
    SmallScreen screen("1280x720");
    ASSERT_FALSE(screen.display().empty());
    auto program = start(GetParam().arguments, screen.display());
    const std::string window = windowNamed(*program, GetParam().window, screen.display());
    ASSERT_FALSE(window.empty()) << program->output();

    // The window's place and size, and the frame the window manager drew around it.
    int x = 0, y = 0, width = 0, height = 0, left = 0, right = 0, top = 0, bottom = 0;
    ASSERT_TRUE(eventually([&] {
        const std::string extents = commandOutput("env DISPLAY=" + screen.display() + " xprop -id " + window
                                                  + " _NET_FRAME_EXTENTS 2>&1");
        return std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left, &right, &top,
                           &bottom)
            == 4;
    }));
    std::istringstream geometry(
        commandOutput("env DISPLAY=" + screen.display() + " xdotool getwindowgeometry --shell " + window));
    for (std::string line; std::getline(geometry, line);) {
        std::sscanf(line.c_str(), "X=%d", &x);
        std::sscanf(line.c_str(), "Y=%d", &y);
        std::sscanf(line.c_str(), "WIDTH=%d", &width);
        std::sscanf(line.c_str(), "HEIGHT=%d", &height);
    }
    std::ostringstream seen;
    seen << width << "x" << height << " at " << x << "," << y << " with frame " << left << "," << right << ","
         << top << "," << bottom;
    EXPECT_GE(x - left, 0) << seen.str();
    EXPECT_GE(y - top, 0) << seen.str();
    EXPECT_LE(x + width + right, 1280) << seen.str();
    EXPECT_LE(y + height + bottom, 720) << seen.str();
}

INSTANTIATE_TEST_SUITE_P(Windows, QuillmerePlacementTest,
                         ::testing::Values(Placement{"overview", {}, "Daily Overview"},
                                           Placement{"settings", {"--open-storage-settings"}, "Quillmere Settings"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
