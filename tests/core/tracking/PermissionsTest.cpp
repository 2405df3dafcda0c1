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

struct AutomationCase {
    const char* what;
    bool accessibility;
    bool chromeOnTheBus;
    PermissionState expected;
};

void PrintTo(const AutomationCase& c, std::ostream* out)
{
    *out << c.what;
}

class Automation : public ::testing::TestWithParam<AutomationCase> {};

TEST_P(Automation, ofChromeFollowsAccessibilityAndWhetherItRuns)
{
    FakeSystemAccess access;
    access.accessibility = GetParam().accessibility;
    if (GetParam().chromeOnTheBus)
        access.running.insert("com.google.Chrome");
    EXPECT_EQ(Permissions::automation(access, Browser::chrome), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Automation,
    ::testing::Values(AutomationCase{"accessibility on, Chrome running", true, true, PermissionState::granted},
                      AutomationCase{"accessibility on, Chrome not running", true, false, PermissionState::unknown},
                      AutomationCase{"accessibility off, Chrome running", false, true, PermissionState::denied},
                      AutomationCase{"accessibility off, Chrome not running", false, false, PermissionState::denied}));

TEST(Permissions, automationOfOneBrowserDoesNotFollowAnotherRunning)
{
    FakeSystemAccess access;
    access.accessibility = true;
    access.running = {"com.google.Chrome"};
    EXPECT_EQ(Permissions::automation(access, Browser::brave), PermissionState::unknown);
    const PermissionState safari = Permissions::automation(access, Browser::safari);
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
