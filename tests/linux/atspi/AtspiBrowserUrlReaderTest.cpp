#include "linux/atspi/AtspiBrowserUrlReader.h"

#include "linux/x11/X11WindowSystem.h"
#include "tests/linux/Chromium.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/linux/PageServer.h"
#include "tests/linux/X11DesktopTest.h"
#include "tests/linux/XTerm.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace quillmere;

namespace {

class AtspiBrowserUrlReaderTest : public test::X11DesktopTest {
protected:
    AtspiBrowserUrlReaderTest() : X11DesktopTest(DesktopEntries()) {}

    BrowserUrlResult readFront(const test::Chromium& chromium, xcb_window_t window)
    {
        return reader.read(chromium.pid(), windows->windowTitle(window));
    }

    test::PageServer server{{{"/alpha.html", "Alpha page"}, {"/beta.html", "Beta page"}}};
    AtspiBrowserUrlReader reader;
};

TEST_F(AtspiBrowserUrlReaderTest, readsTheFrontTabsUrlAndFollowsATabSwitch)
{
    test::Chromium chromium(*connection, sandbox(), {server.url("/alpha.html"), server.url("/beta.html")});
    ASSERT_TRUE(test::activate(*connection, chromium.window()));
    // A first start takes a while to fill its accessibility tree.
    ASSERT_TRUE(test::eventually([&] { return readFront(chromium, chromium.window()) == BrowserUrlResult::page(server.url("/alpha.html")); },
                                 2 * test::patience));

    ASSERT_TRUE(chromium.selectTab(*windows, 2, "Beta page - Chromium"));
    EXPECT_TRUE(test::eventually([&] { return readFront(chromium, chromium.window()) == BrowserUrlResult::page(server.url("/beta.html")); }));
}

TEST_F(AtspiBrowserUrlReaderTest, aPrivateWindowAndOneOfTheSameTitleAreIncognitoAndAStoppedBrowserDidNotAnswerInTime)
{
    test::Chromium chromium(*connection, sandbox(), {server.url("/alpha.html")});
    ASSERT_TRUE(test::activate(*connection, chromium.window()));
    ASSERT_TRUE(test::eventually([&] { return readFront(chromium, chromium.window()) == BrowserUrlResult::page(server.url("/alpha.html")); },
                                 2 * test::patience));

    // The private window shows the same title on X as the normal one.
    const xcb_window_t privateWindow = chromium.openPrivateWindow(*connection, server.url("/alpha.html"));
    ASSERT_NE(privateWindow, 0u);
    ASSERT_TRUE(test::activate(*connection, privateWindow));
    ASSERT_TRUE(test::eventually([&] { return windows->windowTitle(privateWindow) == "Alpha page - Chromium"; }));
    EXPECT_TRUE(test::eventually([&] { return readFront(chromium, privateWindow) == BrowserUrlResult::privateWindow(); }));
    // Which of the two is which cannot be told safely by the title: neither is recorded.
    EXPECT_EQ(readFront(chromium, chromium.window()), BrowserUrlResult::privateWindow());

    const auto title = windows->windowTitle(privateWindow);
    ::kill(chromium.pid(), SIGSTOP);
    const auto before = std::chrono::steady_clock::now();
    const BrowserUrlResult stopped = reader.read(chromium.pid(), title);
    const auto waited = std::chrono::steady_clock::now() - before;
    ::kill(chromium.pid(), SIGCONT);
    EXPECT_EQ(stopped, BrowserUrlResult::unavailable(BrowserUrlResult::timedOut));
    // Given up at the read's own deadline, not at the bus's 25 s; a busy machine may add a little.
    EXPECT_LT(waited, AtspiBrowserUrlReader::timeout + std::chrono::seconds(2));
    EXPECT_TRUE(test::eventually([&] { return readFront(chromium, privateWindow) == BrowserUrlResult::privateWindow(); }));
}

TEST_F(AtspiBrowserUrlReaderTest, aBrowserThatIsGoneIsNotRunningAndOneWithoutAccessibilityIsNotPermitted)
{
    test::ChildProcess gone({"true"});
    const pid_t pid = gone.pid();
    gone.wait();
    EXPECT_EQ(reader.read(pid, "Alpha page - Chromium"), BrowserUrlResult::unavailable(BrowserUrlResult::notRunning));

    // xterm never joins the accessibility bus, like a browser started with accessibility off.
    test::XTerm xterm(*connection, "not a browser", "80x24+50+50");
    EXPECT_EQ(reader.read(xterm.pid(), "not a browser"), BrowserUrlResult::unavailable(BrowserUrlResult::notPermitted));
}

} // namespace
