#include "app/settings/PermissionMonitor.h"
#include "app/settings/PermissionRow.h"

#include "app/shell/SerialQueue.h"
#include "tests/app/settings/SettingsFixture.h"
#include "tests/app/settings/SlowSystemAccess.h"
#include "tests/support/UnqueuedTime.h"

#include <QCoreApplication>

#include <gmock/gmock.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class PermissionMonitorTest : public SettingsFixture {
protected:
    FakeSystemAccess& access() { return platform->systemAccess; }
    std::vector<std::string> labels(const PermissionMonitor& monitor)
    {
        std::vector<std::string> result;
        for (const PermissionRow& row : PermissionRow::rows(monitor))
            result.push_back(row.label + ": " + row.status);
        return result;
    }
};

TEST_F(PermissionMonitorTest, readsEverythingAsUnknownUntilTheSessionAnswersThenCountsWhatIsMissing)
{
    access().display = false;
    access().installed = {{"com.google.Chrome", {"Google Chrome", "Chromium"}},
                         {"com.brave.Browser", {"Brave Browser"}},
                         {"com.apple.Safari", {"Safari"}}};
    PermissionMonitor monitor(access(), *permissionChecks);
    EXPECT_EQ(monitor.attentionCount(), 0);
    EXPECT_THAT(monitor.installedBrowsers(), ElementsAre(Browser::chrome, Browser::brave));
    EXPECT_THAT(labels(monitor), ElementsAre("Accessibility: Checking…", "Screen Recording: Checking…",
                                             "Microphone: Checking…", "Automation: Google Chrome and Chromium: Checking…",
                                             "Automation: Brave Browser: Checking…"));
    // No display, no microphone, and with accessibility off the browsers' pages cannot be read.
    ASSERT_TRUE(settleUntil([&] { return monitor.attentionCount() == 5; }));
    EXPECT_THAT(labels(monitor), ElementsAre("Accessibility: Denied", "Screen Recording: Denied", "Microphone: Denied",
                                             "Automation: Google Chrome and Chromium: Cannot be read",
                                             "Automation: Brave Browser: Cannot be read"));
    EXPECT_THAT(PermissionRow::rows(monitor).back().needs, HasSubstr("--force-renderer-accessibility"));
}

TEST_F(PermissionMonitorTest, everythingReachableNeedsNoAttention)
{
    access().display = true;
    access().microphone = true;
    access().accessibility = true;
    access().installed = {{"com.google.Chrome", {"Chromium"}}};
    access().running = {"com.google.Chrome"};
    PermissionMonitor monitor(access(), *permissionChecks);
    ASSERT_TRUE(settleUntil([&] { return monitor.browser(Browser::chrome) == PermissionState::granted; }));
    EXPECT_EQ(monitor.attentionCount(), 0);
}

TEST_F(PermissionMonitorTest, aBrowserNotRunningIsUnknownAndDoesNotCount)
{
    access().display = true;
    access().microphone = true;
    access().accessibility = true;
    access().installed = {{"com.brave.Browser", {"Brave Browser"}}};
    PermissionMonitor monitor(access(), *permissionChecks);
    int changes = 0;
    QObject::connect(&monitor, &PermissionMonitor::changed, [&changes] { ++changes; });
    // The first answer fills in every state: one change.
    ASSERT_TRUE(settleUntil([&changes] { return changes == 1; }));
    EXPECT_EQ(monitor.browser(Browser::brave), PermissionState::unknown);
    EXPECT_EQ(PermissionRow::rows(monitor).back().status, "Unknown (start the browser to check)");
    EXPECT_THAT(PermissionRow::rows(monitor).back().needs, HasSubstr("started from now on, Brave Browser gives"));
    EXPECT_EQ(monitor.attentionCount(), 0);
    monitor.refresh();
    ASSERT_TRUE(monitor.isChecking());
    ASSERT_TRUE(settleUntil([&monitor] { return !monitor.isChecking(); })); // the same answer again
    EXPECT_EQ(changes, 1);
}

// Started before accessibility was switched on, a browser gives no page addresses until it starts again,
// even while another instance of it, started later, gives its own.
TEST_F(PermissionMonitorTest, aBrowserRunningOffTheAccessibilityBusIsToldToRestartOnce)
{
    access().display = true;
    access().microphone = true;
    access().accessibility = true;
    access().installed = {{"com.google.Chrome", {"Chromium"}}};
    access().startedBefore = {"com.google.Chrome"};
    access().running = {"com.google.Chrome"};
    PermissionMonitor monitor(access(), *permissionChecks);
    ASSERT_TRUE(settleUntil([&] { return monitor.browserPages(Browser::chrome) == Permissions::BrowserPages::restartNeeded; }));
    EXPECT_EQ(monitor.attentionCount(), 1);
    const PermissionRow row = PermissionRow::rows(monitor).back();
    EXPECT_EQ(row.status, "Restart it once");
    EXPECT_EQ(row.state, PermissionState::denied);
    EXPECT_THAT(row.needs, HasSubstr("Quit Chromium and start it again"));

    // Restarted, it joins the bus.
    access().startedBefore.clear();
    monitor.refresh();
    ASSERT_TRUE(settleUntil([&] { return monitor.browser(Browser::chrome) == PermissionState::granted; }));
    EXPECT_EQ(monitor.browserPages(Browser::chrome), Permissions::BrowserPages::readable);
    EXPECT_EQ(PermissionRow::rows(monitor).back().status, "Granted");
    EXPECT_EQ(monitor.attentionCount(), 0);
}

TEST_F(PermissionMonitorTest, followsAChangeOnTheNextRefreshAndTellsOnlyRealChanges)
{
    access().display = false;
    PermissionMonitor monitor(access(), *permissionChecks);
    int changes = 0;
    QObject::connect(&monitor, &PermissionMonitor::changed, [&changes] { ++changes; });
    ASSERT_TRUE(settleUntil([&] { return !monitor.isChecking(); }));
    EXPECT_EQ(changes, 1); // unknown became denied
    monitor.refresh();
    ASSERT_TRUE(settleUntil([&] { return !monitor.isChecking(); }));
    EXPECT_EQ(changes, 1);
    access().display = true;
    monitor.refresh();
    ASSERT_TRUE(settleUntil([&] { return !monitor.isChecking(); }));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(monitor.screenRecording(), PermissionState::granted);
    EXPECT_EQ(monitor.attentionCount(), 1);
}

TEST_F(PermissionMonitorTest, pollsOnlyWhileRunning)
{
    PermissionMonitor monitor(access(), *permissionChecks);
    monitor.run();
    EXPECT_TRUE(monitor.isRunning());
    ASSERT_TRUE(settleUntil([&] { return monitor.isWaiting(); })); // the pause follows the first answer
    monitor.stop();
    EXPECT_FALSE(monitor.isRunning());
    EXPECT_FALSE(monitor.isWaiting());
}

// The sound server may take half a second to answer, every second while the window is open.
TEST_F(PermissionMonitorTest, neverWaitsForTheSoundServerOnTheMainThread)
{
    SlowSystemAccess slow(SlowSystemAccess::Slow::microphone);
    SerialQueue checks;
    // The main thread's own time: a busy machine's delays in giving it a core are not waits of its own.
    const auto started = unqueuedTime();
    PermissionMonitor monitor(slow, checks);
    const SlowSystemAccess::Answers answerBeforeTheEnd(slow);
    monitor.run();
    monitor.refresh();
    EXPECT_LT(unqueuedTime() - started, std::chrono::milliseconds(500));
    ASSERT_TRUE(settleUntil([&slow] { return slow.checks == 1; }));
    EXPECT_EQ(monitor.microphone(), PermissionState::unknown);
    EXPECT_TRUE(monitor.isChecking());

    slow.release();
    ASSERT_TRUE(settleUntil([&monitor] { return monitor.microphone() == PermissionState::granted; }));
    EXPECT_EQ(monitor.accessibility(), PermissionState::granted);
}

TEST_F(PermissionMonitorTest, waitsASecondAfterASlowRefreshEndsBeforeTheNext)
{
    SlowSystemAccess slow(SlowSystemAccess::Slow::browsers);
    SerialQueue checks;
    PermissionMonitor monitor(slow, checks);
    const SlowSystemAccess::Answers answerBeforeTheEnd(slow);
    monitor.run();
    // The browser check hangs: no next refresh is due while it runs, however long it takes.
    ASSERT_TRUE(settleUntil([&slow] { return slow.checks == 1; }));
    EXPECT_TRUE(monitor.isChecking());
    EXPECT_FALSE(monitor.isWaiting());

    slow.release();
    ASSERT_TRUE(settleUntil([&monitor] { return !monitor.isChecking(); }));
    EXPECT_EQ(monitor.browser(Browser::chrome), PermissionState::granted);
    // Only now does the pause before the next refresh begin, a whole second of it.
    EXPECT_TRUE(monitor.isWaiting());
    EXPECT_GT(monitor.remainingWait(), PermissionMonitor::intervalMilliseconds - 200);
    EXPECT_EQ(slow.checks, 1);
}

TEST_F(PermissionMonitorTest, stoppingDuringABrowserCheckTakesItsAnswerButPlansNoMoreRefreshes)
{
    SlowSystemAccess slow(SlowSystemAccess::Slow::browsers);
    SerialQueue checks;
    PermissionMonitor monitor(slow, checks);
    const SlowSystemAccess::Answers answerBeforeTheEnd(slow);
    monitor.run();
    ASSERT_TRUE(settleUntil([&slow] { return slow.checks == 1; }));
    monitor.stop();
    slow.release();
    ASSERT_TRUE(settleUntil([&monitor] { return !monitor.isChecking(); }));
    EXPECT_EQ(monitor.browser(Browser::chrome), PermissionState::granted);
    EXPECT_FALSE(monitor.isWaiting());
}

// Closing the settings window lets its monitor go while a check may wait for the sound server: the
// window does not wait for it, and the answer that comes later finds no monitor (the sanitizer build
// reports any use of the gone one).
TEST_F(PermissionMonitorTest, goingDuringASlowCheckReturnsAtOnceAndDropsTheLateAnswer)
{
    SlowSystemAccess slow(SlowSystemAccess::Slow::microphone);
    SerialQueue checks;
    const SlowSystemAccess::Answers answerBeforeTheEnd(slow);
    auto monitor = std::make_unique<PermissionMonitor>(slow, checks);
    int changes = 0;
    QObject::connect(monitor.get(), &PermissionMonitor::changed, [&changes] { ++changes; });
    monitor->run();
    ASSERT_TRUE(settleUntil([&slow] { return slow.checks == 1; }));

    const auto started = unqueuedTime();
    monitor.reset();
    EXPECT_LT(unqueuedTime() - started, std::chrono::milliseconds(100));

    slow.release();
    // Once the queue has run past the check, its answer is posted; then it is delivered to nobody.
    std::atomic<bool> checkEnded = false;
    checks.post([&checkEnded] { checkEnded = true; });
    ASSERT_TRUE(settleUntil([&checkEnded] { return checkEnded.load(); }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(slow.checks, 1);
}

} // namespace
