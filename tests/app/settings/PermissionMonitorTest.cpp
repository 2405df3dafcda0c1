#include "app/settings/PermissionMonitor.h"
#include "app/settings/PermissionRow.h"

#include "tests/app/settings/SettingsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;

namespace {

class PermissionMonitorTest : public SettingsFixture {
protected:
    FakeSystemAccess& access() { return platform->systemAccess; }
    std::vector<std::string> labels(const PermissionMonitor& monitor)
    {
        std::vector<std::string> result;
        for (const PermissionRow& row : PermissionRow::rows(monitor))
            result.push_back(row.label + ": " + PermissionRow::stateText(row.state));
        return result;
    }
};

TEST_F(PermissionMonitorTest, countsWhatIsMissingAndReadsBrowsersAsUnknownUntilTheFirstRefresh)
{
    access().display = false;
    access().installed = {{"com.google.Chrome", {"Google Chrome", "Chromium"}},
                         {"com.brave.Browser", {"Brave Browser"}},
                         {"com.apple.Safari", {"Safari"}}};
    PermissionMonitor monitor(access());
    // No display and no microphone: three missing; the browsers are not checked yet.
    EXPECT_EQ(monitor.attentionCount(), 3);
    EXPECT_THAT(monitor.installedBrowsers(), ElementsAre(Browser::chrome, Browser::brave));
    EXPECT_THAT(labels(monitor), ElementsAre("Accessibility: Denied", "Screen Recording: Denied", "Microphone: Denied",
                                             "Automation: Google Chrome and Chromium: Unknown (start the browser to check)",
                                             "Automation: Brave Browser: Unknown (start the browser to check)"));
    monitor.refresh();
    // With accessibility off, the browsers' pages cannot be read.
    ASSERT_TRUE(settleUntil([&] { return monitor.attentionCount() == 5; }));
}

TEST_F(PermissionMonitorTest, everythingReachableNeedsNoAttention)
{
    access().display = true;
    access().microphone = true;
    access().accessibility = true;
    access().installed = {{"com.google.Chrome", {"Chromium"}}};
    access().running = {"com.google.Chrome"};
    PermissionMonitor monitor(access());
    monitor.refresh();
    ASSERT_TRUE(settleUntil([&] { return monitor.browser(Browser::chrome) == PermissionState::granted; }));
    EXPECT_EQ(monitor.attentionCount(), 0);
}

TEST_F(PermissionMonitorTest, aBrowserNotRunningIsUnknownAndDoesNotCount)
{
    access().display = true;
    access().microphone = true;
    access().accessibility = true;
    access().installed = {{"com.brave.Browser", {"Brave Browser"}}};
    PermissionMonitor monitor(access());
    int changes = 0;
    QObject::connect(&monitor, &PermissionMonitor::changed, [&changes] { ++changes; });
    monitor.refresh();
    // The first answer fills the map of checked browsers: one change.
    ASSERT_TRUE(settleUntil([&changes] { return changes == 1; }));
    EXPECT_EQ(monitor.browser(Browser::brave), PermissionState::unknown);
    EXPECT_EQ(monitor.attentionCount(), 0);
    monitor.refresh();
    ASSERT_TRUE(monitor.isCheckingBrowsers());
    ASSERT_TRUE(settleUntil([&monitor] { return !monitor.isCheckingBrowsers(); })); // the same answer again
    EXPECT_EQ(changes, 1);
}

TEST_F(PermissionMonitorTest, followsAChangeOnTheNextRefreshAndTellsOnlyRealChanges)
{
    access().display = false;
    PermissionMonitor monitor(access());
    int changes = 0;
    QObject::connect(&monitor, &PermissionMonitor::changed, [&changes] { ++changes; });
    monitor.refresh();
    EXPECT_EQ(changes, 0);
    access().display = true;
    monitor.refresh();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(monitor.screenRecording(), PermissionState::granted);
    EXPECT_EQ(monitor.attentionCount(), 1);
}

TEST_F(PermissionMonitorTest, pollsOnlyWhileRunning)
{
    PermissionMonitor monitor(access());
    monitor.run();
    EXPECT_TRUE(monitor.isRunning());
    monitor.stop();
    EXPECT_FALSE(monitor.isRunning());
}

} // namespace
