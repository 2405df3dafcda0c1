#include "app/settings/PermissionMonitor.h"
#include "app/settings/PermissionRow.h"

#include "tests/app/settings/SettingsFixture.h"

#include <gmock/gmock.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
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
    EXPECT_TRUE(monitor.isWaiting()); // without browsers a refresh ends at once
    monitor.stop();
    EXPECT_FALSE(monitor.isRunning());
    EXPECT_FALSE(monitor.isWaiting());
}

// A session whose browser check answers only when the test lets it.
class SlowBrowserAccess final : public SystemAccess {
public:
    bool displayReachable() override { return true; }
    bool accessibilityEnabled() override { return true; }
    bool exposesAccessibility(std::string_view) override
    {
        ++checks;
        std::unique_lock lock(mutex);
        answered.wait(lock, [this] { return released; });
        return true;
    }
    bool microphoneReachable() override { return true; }
    std::vector<std::string> installedNames(std::string_view bundleId) override
    {
        if (bundleId == "com.google.Chrome")
            return {"Chromium"};
        return {};
    }

    void release()
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        answered.notify_all();
    }

    // Lets the check answer when it goes, so the monitor's thread can end even after a failed step.
    struct Answers {
        explicit Answers(SlowBrowserAccess& access)
            : access(access)
        {
        }
        ~Answers() { access.release(); }
        SlowBrowserAccess& access;
    };

    std::atomic<int> checks = 0;

private:
    std::mutex mutex;
    std::condition_variable answered;
    bool released = false;
};

TEST_F(PermissionMonitorTest, waitsASecondAfterASlowRefreshEndsBeforeTheNext)
{
    SlowBrowserAccess slow;
    PermissionMonitor monitor(slow);
    const SlowBrowserAccess::Answers answerBeforeTheEnd(slow);
    monitor.run();
    // The browser check hangs: no next refresh is due while it runs, however long it takes.
    ASSERT_TRUE(settleUntil([&slow] { return slow.checks == 1; }));
    EXPECT_TRUE(monitor.isCheckingBrowsers());
    EXPECT_FALSE(monitor.isWaiting());

    slow.release();
    ASSERT_TRUE(settleUntil([&monitor] { return !monitor.isCheckingBrowsers(); }));
    EXPECT_EQ(monitor.browser(Browser::chrome), PermissionState::granted);
    // Only now does the pause before the next refresh begin, a whole second of it.
    EXPECT_TRUE(monitor.isWaiting());
    EXPECT_GT(monitor.remainingWait(), PermissionMonitor::intervalMilliseconds - 200);
    EXPECT_EQ(slow.checks, 1);
}

TEST_F(PermissionMonitorTest, stoppingDuringABrowserCheckTakesItsAnswerButPlansNoMoreRefreshes)
{
    SlowBrowserAccess slow;
    PermissionMonitor monitor(slow);
    const SlowBrowserAccess::Answers answerBeforeTheEnd(slow);
    monitor.run();
    ASSERT_TRUE(settleUntil([&slow] { return slow.checks == 1; }));
    monitor.stop();
    slow.release();
    ASSERT_TRUE(settleUntil([&monitor] { return !monitor.isCheckingBrowsers(); }));
    EXPECT_EQ(monitor.browser(Browser::chrome), PermissionState::granted);
    EXPECT_FALSE(monitor.isWaiting());
}

} // namespace
