#include "linux/x11/X11ApplicationWindowTitles.h"

#include "core/tracking/TeamsMeetingTitle.h"
#include "core/tracking/TeamsWindowTitles.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/linux/XTerm.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quillmere;
using test::XTerm;

namespace {

using Titles = std::vector<std::string>;

class X11ApplicationWindowTitlesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the desktop session (scripts/desktop-session)";
        connection = std::make_unique<XcbConnection>();
    }

    const AppIdentityResolver resolver{DesktopEntries::load()};
    std::unique_ptr<XcbConnection> connection;
    X11ApplicationWindowTitles windows{resolver};
};

TEST_F(X11ApplicationWindowTitlesTest, givesOnlyTheTitlesOfTheTeamsWindowAndItsMeeting)
{
    XTerm shell(*connection, "shell", "80x24+50+50");
    // The WM_CLASS class "teams" is how the Teams client names its windows.
    XTerm teams(*connection, "Teams", "80x24+600+300", {"-class", "teams"});
    test::renameWindow(shell.window(), "Meeting join | Not a meeting");
    test::renameWindow(teams.window(), "Meeting join | Weekly sync");

    Titles titles;
    ASSERT_TRUE(test::eventually([&] {
        titles = TeamsWindowTitles::current(windows);
        return titles == Titles{"Meeting join | Weekly sync"};
    })) << (titles.empty() ? "no titles" : titles.front());
    EXPECT_EQ(TeamsMeetingTitle::find(titles), "Weekly sync");
    EXPECT_EQ(windows.titles("debian-xterm"), Titles{"Meeting join | Not a meeting"});
}

TEST_F(X11ApplicationWindowTitlesTest, keepsTheWindowManagersOrderAndAnEmptyTitle)
{
    XTerm first(*connection, "first", "80x24+50+50", {"-class", "teams"});
    XTerm second(*connection, "second", "80x24+600+300", {"-class", "teams"});
    XTerm third(*connection, "third", "80x24+300+600", {"-class", "teams"});
    test::renameWindow(third.window(), "");
    // The middle one in front: neither stacking order, front to back or back to front, is the mapping order.
    ASSERT_TRUE(test::activate(*connection, second.window()));
    EXPECT_TRUE(test::eventually(
        [&] { return windows.titles(AppIdentity::teamsBundleId) == Titles{"first", "second", ""}; }));
}

TEST_F(X11ApplicationWindowTitlesTest, givesNothingWithoutADisplay)
{
    const std::string display = std::getenv("DISPLAY");
    XTerm teams(*connection, "Weekly sync", "80x24+50+50", {"-class", "teams"});
    ::setenv("DISPLAY", "", 1);
    X11ApplicationWindowTitles withoutDisplay(resolver);
    const Titles titles = withoutDisplay.titles(AppIdentity::teamsBundleId);
    ::setenv("DISPLAY", display.c_str(), 1);
    EXPECT_TRUE(titles.empty());
    EXPECT_EQ(withoutDisplay.titles(AppIdentity::teamsBundleId), Titles{"Weekly sync"});
}

} // namespace
