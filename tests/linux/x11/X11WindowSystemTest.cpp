#include "linux/x11/X11WindowSystem.h"

#include "core/capture/CaptureTarget.h"
#include "core/capture/WindowSelector.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/linux/XTerm.h"
#include "tests/support/ThreadMainLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <sstream>

using namespace quillmere;
using test::XTerm;

namespace {

class X11WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the desktop session (scripts/desktop-session)";
        connection = std::make_unique<XcbConnection>();
        windows = std::make_unique<X11WindowSystem>(*connection, loop, resolver);
    }

    // Requests sent over the shared connection while `work` runs.
    std::uint32_t requestsDuring(const std::function<void()>& work)
    {
        xcb_connection_t* c = connection->get();
        const auto before = xcb_get_input_focus(c);
        work();
        const auto after = xcb_get_input_focus(c);
        xcb_discard_reply(c, before.sequence);
        xcb_discard_reply(c, after.sequence);
        return after.sequence - before.sequence - 1;
    }

    test::ThreadMainLoop loop;
    const AppIdentityResolver resolver{DesktopEntries::load()};
    std::unique_ptr<XcbConnection> connection;
    std::unique_ptr<X11WindowSystem> windows;
};

// The frame xwininfo sees, for comparison with our own reading.
Rect frameByXwininfo(xcb_window_t window)
{
    std::istringstream lines(test::commandOutput("xwininfo -id " + std::to_string(window)));
    Rect frame;
    for (std::string line; std::getline(lines, line);) {
        const auto number = [&] { return std::stod(line.substr(line.find(':') + 1)); };
        if (line.find("Absolute upper-left X:") != std::string::npos)
            frame.x = number();
        else if (line.find("Absolute upper-left Y:") != std::string::npos)
            frame.y = number();
        else if (line.find("Width:") != std::string::npos)
            frame.width = number();
        else if (line.find("Height:") != std::string::npos)
            frame.height = number();
    }
    return frame;
}

// A window of our own, never shown, whose title properties the test writes as a client would.
class TitledWindow {
public:
    explicit TitledWindow(const XcbConnection& connection)
        : m_connection(connection)
        , m_window(xcb_generate_id(connection.get()))
    {
        xcb_create_window(connection.get(), XCB_COPY_FROM_PARENT, m_window, connection.root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    ~TitledWindow() { xcb_destroy_window(m_connection.get(), m_window); }
    TitledWindow(const TitledWindow&) = delete;
    TitledWindow& operator=(const TitledWindow&) = delete;

    xcb_window_t window() const { return m_window; }
    // Writes `netWmName` as UTF8_STRING and `wmName` as STRING; an absent one is deleted.
    void name(const std::optional<std::string>& netWmName, const std::optional<std::string>& wmName) const
    {
        write(m_connection.atom(XcbConnection::Atom::netWmName), m_connection.atom(XcbConnection::Atom::utf8String),
              netWmName);
        write(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, wmName);
    }

private:
    void write(xcb_atom_t property, xcb_atom_t type, const std::optional<std::string>& value) const
    {
        if (value)
            xcb_change_property(m_connection.get(), XCB_PROP_MODE_REPLACE, m_window, property, type, 8,
                                static_cast<std::uint32_t>(value->size()), value->data());
        else
            xcb_delete_property(m_connection.get(), m_window, property);
    }

    const XcbConnection& m_connection;
    xcb_window_t m_window;
};

TEST_F(X11WindowSystemTest, givesTheActiveXtermWithItsApplicationAndTitle)
{
    XTerm first(*connection, "first shell", "80x24+50+50");
    XTerm second(*connection, "second shell", "80x24+600+300");
    for (const XTerm* xterm : {&first, &second, &first}) {
        ASSERT_TRUE(test::activate(*connection, xterm->window()));
        const auto front = windows->frontWindow();
        ASSERT_TRUE(front);
        EXPECT_EQ(front->window, xterm->window());
        EXPECT_EQ(front->pid, xterm->pid());
        EXPECT_EQ(front->app, (AppIdentity{"debian-xterm", "XTerm"}));
    }
    // xterm writes both _NET_WM_NAME and WM_NAME.
    EXPECT_EQ(windows->windowTitle(first.window()), "first shell");
    EXPECT_EQ(windows->windowTitle(second.window()), "second shell");
}

TEST_F(X11WindowSystemTest, readsATitleWrittenAsPlainStringAndReportsItsChangeOnTheMainLoop)
{
    XTerm xterm(*connection, "before", "80x24+50+50");
    std::atomic<int> changes{0};
    std::atomic<bool> onLoop{true};
    std::thread::id loopThread;
    loop.invoke([&] { loopThread = std::this_thread::get_id(); });
    Subscription observation;
    loop.invoke([&] {
        observation = windows->observeWindow(xterm.window(), [&] {
            onLoop = onLoop && std::this_thread::get_id() == loopThread;
            ++changes;
        });
    });
    test::renameWindow(xterm.window(), "Überblick — notes");
    EXPECT_TRUE(test::eventually([&] { return changes > 0; }));
    EXPECT_TRUE(onLoop);
    EXPECT_EQ(windows->windowTitle(xterm.window()), "Überblick — notes");

    loop.invoke([&] { observation.cancel(); });
    const int seen = changes;
    test::renameWindow(xterm.window(), "after");
    EXPECT_EQ(windows->windowTitle(xterm.window()), "after");
    loop.invoke([] {});
    EXPECT_EQ(changes, seen);
}

TEST_F(X11WindowSystemTest, prefersTheModernTitleAndAsksForTheOldOneOnlyWhenItNamesNothing)
{
    struct Case {
        const char* what;
        std::optional<std::string> netWmName;
        std::optional<std::string> wmName;
        std::optional<std::string> title;
        std::uint32_t requests;
    };
    const Case cases[] = {
        {"both", "Modern — title", "old title", "Modern — title", 1},
        {"the modern one only", "modern only", std::nullopt, "modern only", 1},
        {"the old one only", std::nullopt, "old only", "old only", 2},
        {"an empty modern one", "", "old behind empty", "old behind empty", 2},
        {"the modern one changed since the last read", "changed", "old title", "changed", 1},
        {"neither", std::nullopt, std::nullopt, std::nullopt, 2},
    };
    // One window throughout: each case renames it, as a client changes its title between two probes.
    const TitledWindow window(*connection);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.name(c.netWmName, c.wmName);
        std::optional<std::string> title;
        EXPECT_EQ(requestsDuring([&] { title = windows->windowTitle(window.window()); }), c.requests);
        EXPECT_EQ(title, c.title);
    }
}

TEST_F(X11WindowSystemTest, reportsActivationsWhileObserved)
{
    XTerm first(*connection, "first", "80x24+50+50");
    XTerm second(*connection, "second", "80x24+600+300");
    ASSERT_TRUE(test::activate(*connection, first.window()));
    std::atomic<int> activations{0};
    Subscription observation;
    loop.invoke([&] { observation = windows->observeActivation([&] { ++activations; }); });
    ASSERT_TRUE(test::activate(*connection, second.window()));
    EXPECT_TRUE(test::eventually([&] { return activations > 0; }));
    loop.invoke([&] { observation.cancel(); });
}

TEST_F(X11WindowSystemTest, aSubscriptionThatOutlivesTheWindowSystemEndsQuietly)
{
    XTerm xterm(*connection, "outlived", "80x24+50+50");
    Subscription activations;
    Subscription titles;
    loop.invoke([&] {
        activations = windows->observeActivation([] {});
        titles = windows->observeWindow(xterm.window(), [] {});
    });
    windows.reset();
    // Ending them must touch nothing of the gone watcher: the sanitizers fail the test if they do.
    loop.invoke([&] {
        activations.cancel();
        titles.cancel();
    });
}

TEST_F(X11WindowSystemTest, asksTheServerOnceAWhileTheSameWindowStaysInFront)
{
    XTerm xterm(*connection, "steady", "80x24+50+50");
    ASSERT_TRUE(test::activate(*connection, xterm.window()));
    windows->frontWindow();
    EXPECT_EQ(requestsDuring([&] {
                  for (int i = 0; i < 10; ++i)
                      windows->frontWindow();
              }),
              10u);
}

TEST_F(X11WindowSystemTest, listsTheVisibleWindowsFrontToBackWithTheirFrames)
{
    XTerm back(*connection, "back", "80x24+50+50");
    XTerm front(*connection, "front", "80x24+700+300");
    ASSERT_TRUE(test::activate(*connection, back.window()));
    ASSERT_TRUE(test::activate(*connection, front.window()));
    // Only the two xterms are looked at: the session has windows of its own, such as the tray host's dock.
    std::vector<WindowInfo> listed;
    ASSERT_TRUE(test::eventually([&] {
        listed = windows->onScreenWindows();
        std::erase_if(listed, [&](const WindowInfo& w) { return w.id != front.window() && w.id != back.window(); });
        return listed.size() == 2 && listed[0].id == front.window();
    }));
    EXPECT_EQ(listed[1].id, back.window());
    for (const auto& [window, xterm] : {std::pair{listed[0], &front}, std::pair{listed[1], &back}}) {
        EXPECT_EQ(window.pid, xterm->pid());
        EXPECT_EQ(window.layer, 0);
        EXPECT_EQ(window.alpha, 1.0);
        EXPECT_EQ(window.bounds, frameByXwininfo(xterm->window()));
        EXPECT_EQ(windows->windowFrame(xterm->window()), window.bounds);
    }
}

TEST_F(X11WindowSystemTest, theFrontXtermIsTheCaptureTargetOnTheOnlyMonitor)
{
    const auto screens = windows->screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_NE(screens[0].id, 0u);
    EXPECT_EQ(screens[0].frame, (Rect{0, 0, 1920, 1080}));

    XTerm small(*connection, "small", "40x10+50+50");
    XTerm large(*connection, "large", "200x60+300+100");
    ASSERT_TRUE(test::activate(*connection, small.window()));
    auto window = WindowSelector::frontmost(small.pid(), windows->onScreenWindows());
    ASSERT_TRUE(window);
    EXPECT_EQ(CaptureTarget::choose(true, false, window, screens, 0.1), CaptureTarget::ofDisplay());

    ASSERT_TRUE(test::activate(*connection, large.window()));
    window = WindowSelector::frontmost(large.pid(), windows->onScreenWindows());
    ASSERT_TRUE(window);
    EXPECT_EQ(CaptureTarget::choose(true, false, window, screens, 0.1),
              CaptureTarget::ofWindow(large.window(), screens[0].id));
}

} // namespace
