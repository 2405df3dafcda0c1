#include "tests/linux/DesktopSupport.h"

#include "linux/x11/XcbProperty.h"

#include <cstdio>
#include <thread>

namespace quillmere::test {

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string commandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(("timeout " + std::to_string(patience.count()) + " " + command).c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    ::pclose(pipe);
    return output;
}

std::vector<xcb_window_t> windowsOfProcess(XcbConnection& connection, pid_t pid)
{
    std::vector<xcb_window_t> found;
    xcb_connection_t* c = connection.get();
    const xcb_atom_t clientList = [&] {
        auto reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 16, "_NET_CLIENT_LIST"), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : 0;
        std::free(reply);
        return atom;
    }();
    const auto clients = XcbProperty::take(c, XcbProperty::request(c, connection.root(), clientList, XCB_ATOM_WINDOW, 65536));
    for (std::uint32_t window : clients ? clients->words() : std::vector<std::uint32_t>()) {
        const auto owner = XcbProperty::take(
            c, XcbProperty::request(c, window, connection.atom(XcbConnection::Atom::netWmPid), XCB_ATOM_CARDINAL, 4));
        if (owner && owner->word() == static_cast<std::uint32_t>(pid))
            found.push_back(window);
    }
    return found;
}

xcb_window_t windowOfProcess(XcbConnection& connection, pid_t pid)
{
    const auto windows = windowsOfProcess(connection, pid);
    return windows.empty() ? 0 : windows.front();
}

xcb_window_t activeWindow(XcbConnection& connection)
{
    xcb_connection_t* c = connection.get();
    const auto active = XcbProperty::take(
        c, XcbProperty::request(c, connection.root(), connection.atom(XcbConnection::Atom::netActiveWindow), XCB_ATOM_WINDOW, 4));
    return active ? active->word().value_or(0) : 0;
}

bool activate(XcbConnection& connection, xcb_window_t window)
{
    const auto end = std::chrono::steady_clock::now() + patience;
    do {
        commandOutput("xdotool windowactivate " + std::to_string(window) + " 2>&1");
        if (eventually([&] { return activeWindow(connection) == window; }, std::chrono::seconds(1)))
            return true;
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

void renameWindow(xcb_window_t window, const std::string& name)
{
    // The name comes from the tests themselves and holds no quote.
    commandOutput("xdotool set_window --name '" + name + "' " + std::to_string(window));
}

} // namespace quillmere::test
