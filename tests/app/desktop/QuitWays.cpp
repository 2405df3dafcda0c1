#include "tests/app/desktop/QuitWays.h"

#include "linux/x11/XcbProperty.h"
#include "linux/x11/XcbReply.h"
#include "tests/linux/DesktopSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace quillmere::test {

namespace {

// Walks the window and those below it; `inPanel` once a tray host's panel is on the way.
bool showsIconBelow(XcbConnection& connection, xcb_window_t window, bool inPanel, pid_t pid)
{
    xcb_connection_t* c = connection.get();
    if (!inPanel) {
        const auto wmClass = XcbProperty::take(c, XcbProperty::request(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING));
        inPanel = wmClass && !wmClass->texts().empty() && wmClass->texts().front() == "panel";
    } else {
        const auto owner = XcbProperty::take(
            c, XcbProperty::request(c, window, connection.atom(XcbConnection::Atom::netWmPid), XCB_ATOM_CARDINAL, 4));
        if (owner && owner->word() == static_cast<std::uint32_t>(pid)) {
            XcbReply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                return true;
        }
    }
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (showsIconBelow(connection, children[i], inPanel, pid))
            return true;
    }
    return false;
}

} // namespace

void chooseInTray(const QuillmereProcess& program, const std::string& keys, const std::string& display)
{
    const std::string xdotool = display.empty() ? "xdotool " : "env DISPLAY=" + display + " xdotool ";
    std::istringstream panel(commandOutput(xdotool + "search --classname panel 2>/dev/null"));
    std::string tray;
    ASSERT_TRUE(panel >> tray) << "no tray host";
    const auto visible = [&] {
        return commandOutput(xdotool + "search --onlyvisible --pid " + std::to_string(program.pid()) + " 2>/dev/null");
    };
    const std::string before = visible();
    ASSERT_EQ(std::system((xdotool + "mousemove --window " + tray + " 8 8 click 3").c_str()), 0);
    ASSERT_TRUE(eventually([&] { return visible().size() > before.size(); })) << "no menu";
    ASSERT_EQ(std::system(("sleep 0.3 && " + xdotool + "key --delay 80 " + keys).c_str()), 0);
}

bool showsTrayIcon(XcbConnection& connection, pid_t pid)
{
    return showsIconBelow(connection, connection.root(), false, pid);
}

std::vector<QuitWay> quitWays()
{
    return {QuitWay{"trayQuit",
                    [](QuillmereProcess& program) {
                        // "Quit" is the last item.
                        chooseInTray(program, "Up Return");
                    }},
            QuitWay{"SIGTERM", [](QuillmereProcess& program) { program.sendSignal(SIGTERM); }}};
}

QuitEnd quitAndTime(QuillmereProcess& program, const QuitWay& way, Seconds wait)
{
    const auto asked = std::chrono::steady_clock::now();
    const auto queuedBefore = program.queuedTime();
    way.ask(program);
    QuitEnd end;
    end.status = program.waitForExit(wait);
    const auto wall = std::chrono::steady_clock::now() - asked;
    end.seconds = std::chrono::duration<double>(wall - (program.queuedTime() - queuedBefore)).count();
    std::cout << way.name << ": ended " << std::chrono::duration<double>(wall).count() << " s after the request, "
              << end.seconds << " s of it the program's own\n";
    return end;
}

} // namespace quillmere::test
