#include "core/tracking/Permissions.h"

#include "tests/support/FakeSystemAccess.h"

#include <gtest/gtest.h>

using namespace quillmere;
using test::FakeSystemAccess;

namespace {

TEST(PermissionState, eachTextGivesItsStateBackAndNoOtherTextDoes)
{
    const std::vector<std::pair<PermissionState, std::string_view>> texts{
        {PermissionState::granted, "granted"},
        {PermissionState::denied, "denied"},
        {PermissionState::notRequested, "not yet requested"},
        {PermissionState::unknown, "unknown (start the browser to check)"},
    };
    for (const auto& [state, text] : texts) {
        EXPECT_EQ(permissionStateText(state), text);
        EXPECT_EQ(permissionStateFromText(text), state);
    }
    EXPECT_EQ(permissionStateFromText("Not yet requested"), std::nullopt);
    EXPECT_EQ(permissionStateFromText("granted "), std::nullopt);
    EXPECT_EQ(permissionStateFromText("notRequested"), std::nullopt);
    EXPECT_EQ(permissionStateFromText(""), std::nullopt);
}

TEST(Permissions, windowTitlesAndScreenshotsFollowTheDisplay)
{
    FakeSystemAccess access;
    EXPECT_EQ(Permissions::accessibility(access), PermissionState::denied);
    EXPECT_EQ(Permissions::screenRecording(access), PermissionState::denied);
    EXPECT_FALSE(Permissions::requestScreenRecording(access));

    access.display = true;
    EXPECT_EQ(Permissions::accessibility(access), PermissionState::granted);
    EXPECT_EQ(Permissions::screenRecording(access), PermissionState::granted);
    EXPECT_TRUE(Permissions::requestScreenRecording(access));
}

TEST(Permissions, theMicrophoneFollowsASoundSource)
{
    FakeSystemAccess access;
    EXPECT_EQ(Permissions::microphone(access), PermissionState::denied);
    EXPECT_FALSE(Permissions::requestMicrophone(access));

    access.microphone = true;
    EXPECT_EQ(Permissions::microphone(access), PermissionState::granted);
    EXPECT_TRUE(Permissions::requestMicrophone(access));
}

struct PagesCase {
    const char* what;
    bool accessibility;
    bool onTheBus;      // an instance of Chrome that started while accessibility was on (or forced it on)
    bool startedBefore; // an instance of Chrome that started before
    Permissions::BrowserPages pages;
    PermissionState automation;
};

void PrintTo(const PagesCase& c, std::ostream* out)
{
    *out << c.what;
}

class BrowserPages : public ::testing::TestWithParam<PagesCase> {};

TEST_P(BrowserPages, ofChromeFollowTheSwitchAndEveryInstanceThatRuns)
{
    FakeSystemAccess access;
    access.accessibility = GetParam().accessibility;
    if (GetParam().onTheBus)
        access.running.insert("com.google.Chrome");
    if (GetParam().startedBefore)
        access.startedBefore.insert("com.google.Chrome");
    const Permissions::BrowserPages pages = Permissions::browserPages(access, Browser::chrome);
    EXPECT_EQ(pages, GetParam().pages);
    EXPECT_EQ(Permissions::automation(pages), GetParam().automation);
}

using Pages = Permissions::BrowserPages;
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserPages,
    ::testing::Values(
        PagesCase{"on, Chrome on the bus", true, true, false, Pages::readable, PermissionState::granted},
        PagesCase{"on, Chrome not running", true, false, false, Pages::notRunning, PermissionState::unknown},
        PagesCase{"on, Chrome started before", true, false, true, Pages::restartNeeded, PermissionState::denied},
        PagesCase{"on, one Chrome on the bus and one started before", true, true, true, Pages::restartNeeded,
                  PermissionState::denied},
        PagesCase{"off, Chrome forcing its own accessibility", false, true, false, Pages::readable,
                  PermissionState::granted},
        PagesCase{"off, Chrome not running", false, false, false, Pages::unreadable, PermissionState::denied},
        PagesCase{"off, Chrome started before", false, false, true, Pages::unreadable, PermissionState::denied}));

TEST(Permissions, thePagesOfOneBrowserDoNotFollowAnotherRunning)
{
    FakeSystemAccess access;
    access.accessibility = true;
    access.running = {"com.google.Chrome"};
    access.startedBefore = {"com.google.Chrome"};
    EXPECT_EQ(Permissions::browserPages(access, Browser::brave), Permissions::BrowserPages::notRunning);
    const PermissionState safari = Permissions::automation(Permissions::browserPages(access, Browser::safari));
    EXPECT_EQ(safari, PermissionState::unknown);
    EXPECT_EQ(permissionStateText(safari), "unknown (start the browser to check)");
}

TEST(Permissions, aBrowserIsInstalledWhenItsIdIsAndSafariNever)
{
    FakeSystemAccess access;
    access.installed = {{"com.brave.Browser", {"Brave Browser"}}, {"com.apple.Safari", {"Safari"}}};
    EXPECT_TRUE(Permissions::isInstalled(access, Browser::brave));
    EXPECT_FALSE(Permissions::isInstalled(access, Browser::chrome));
    EXPECT_FALSE(Permissions::isInstalled(access, Browser::safari));
}

TEST(Permissions, aBrowserIsNamedAsItIsInstalled)
{
    struct Case {
        std::vector<std::string> names;
        std::string shown;
    };
    for (const Case& c : {Case{{"Chromium"}, "Chromium"}, Case{{"Google Chrome", "Chromium"}, "Google Chrome and Chromium"},
                          Case{{"A", "B", "C"}, "A, B and C"}, Case{{}, "Google Chrome"}}) {
        FakeSystemAccess access;
        if (!c.names.empty())
            access.installed = {{"com.google.Chrome", c.names}};
        EXPECT_EQ(Permissions::installedName(access, Browser::chrome), c.shown);
    }
}

} // namespace
