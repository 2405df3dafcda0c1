#include "app/shell/AppModel.h"

#include "core/platform/AppIdentity.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/DataDirectory.h"
#include "core/storage/DataDirectorySocket.h"
#include "tests/app/shell/AppModelFixture.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Sandbox.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using AppModelTest = AppModelFixture;

TEST_F(AppModelTest, waitsForSetupOnAFreshMachineWithoutRecording)
{
    AppModel& app = start();
    EXPECT_TRUE(app.isSetupPending());
    EXPECT_EQ(app.statusText(), "Setup not finished");
    EXPECT_FALSE(app.servicesCreated());
    EXPECT_EQ(platform->defaults.text("firstRunSetupState"), "pending");
    struct stat info{};
    ASSERT_EQ(::stat(data.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(data / AppDatabase::fileName));
}

// Nothing records before the setup is complete, yet the session's accessibility is on from the start, so a
// browser started during setup gives its pages and the Permissions pane says so; it goes back when the
// model goes.
TEST_F(AppModelTest, switchesAccessibilityOnAtAFirstStartAndBackWhenItGoes)
{
    start();
    EXPECT_EQ(platform->accessibilitySwitches, 1);
    EXPECT_TRUE(platform->systemAccess.accessibility);
    model.reset();
    EXPECT_FALSE(platform->systemAccess.accessibility);
}

TEST_F(AppModelTest, startsRecordingOnceTheSetupIsComplete)
{
    showWindow(1, "Editor", "draft.txt");
    platform->desktop.windows.activate(1);
    AppModel& app = start();
    ASSERT_TRUE(app.isSetupPending());
    app.completeSetup();
    EXPECT_FALSE(app.isSetupPending());
    EXPECT_EQ(platform->defaults.text("firstRunSetupState"), "complete");
    ASSERT_TRUE(recordFirstSpan());
    EXPECT_THAT(spans(), ElementsAre(Row{"Editor", "draft.txt", "NULL"}));
}

TEST_F(AppModelTest, startsTheServicesOfAnEarlierInstallationAndRecordsTheWindowInFront)
{
    writeSettingsFile();
    showWindow(1, "Editor", "draft.txt");
    platform->desktop.windows.activate(1);
    AppModel& app = start();
    EXPECT_FALSE(app.isSetupPending());
    EXPECT_EQ(platform->defaults.text("firstRunSetupState"), "complete");
    EXPECT_EQ(app.statusText(), "Tracking");
    ASSERT_TRUE(recordFirstSpan());
    EXPECT_THAT(spans(), ElementsAre(Row{"Editor", "draft.txt", "NULL"}));
}

TEST_F(AppModelTest, closesTheOpenSpanWithQuitOnTheWayOut)
{
    writeSettingsFile();
    showWindow(1, "Editor", "draft.txt");
    platform->desktop.windows.activate(1);
    AppModel& app = start();
    ASSERT_TRUE(recordFirstSpan());
    platform->testClock.advance(3);
    EXPECT_TRUE(app.shutDown());
    EXPECT_THAT(spans(), ElementsAre(Row{"Editor", "draft.txt", "quit"}));
}

TEST_F(AppModelTest, closesASpanACrashLeftOpenBeforeRecordingAgain)
{
    writeSettingsFile();
    {
        auto db = AppDatabase::open(data);
        db->write([](SQLite::Database& connection) {
            connection.exec("INSERT INTO focus_spans (started_at, last_seen_at, tz_offset, bundle_id, app_name) "
                            "VALUES (1000, 2000, 0, 'org.example.Old', 'Old')");
        });
    }
    showWindow(1, "Editor", "draft.txt");
    platform->desktop.windows.activate(1);
    start();
    ASSERT_TRUE(recordFirstSpan());
    ASSERT_TRUE(settleUntil([&] { return spans().size() == 2; }));
    EXPECT_THAT(spans(), ElementsAre(Row{"Old", "NULL", "crash"}, Row{"Editor", "draft.txt", "NULL"}));
}

TEST_F(AppModelTest, recordsTheLastOfABurstOfForegroundStates)
{
    writeSettingsFile(R"({"switchDelaySeconds": 1})");
    AppModel& app = start();
    ASSERT_TRUE(settleUntil([&] { return platform->loop.pendingCount() == 0 && app.servicesCreated(); }));
    const Instant at = platform->testClock.now();
    app.deliverActive(at);
    for (int index = 0; index < 200; ++index)
        app.deliverForeground({"org.example.App" + std::to_string(index % 2), "App", "window", {}}, at);
    app.deliverForeground({"org.example.Last", "Last", "the last window", {}}, at);
    platform->testClock.advance(2);
    ASSERT_TRUE(settleUntil([&] {
        const auto rows = spans();
        return !rows.empty() && rows.back() == Row{"Last", "the last window", "NULL"};
    }));
    // Nothing observed before the last state may come after it.
    EXPECT_EQ(queryInt(*app.database(), "SELECT count(*) FROM focus_spans WHERE end_reason IS NULL"), 1);
}

TEST_F(AppModelTest, failsToStartOnAFolderThatCannotBeCreated)
{
    platform->defaults.setText(DataDirectory::defaultsKey, "/proc/quillmere-cannot-be-made");
    AppModel& app = start();
    EXPECT_EQ(app.statusText(), "Data directory not writable");
    EXPECT_EQ(app.database(), nullptr);
    EXPECT_THAT(log.lines(), Contains("Quillmere: startup failed: Data directory not writable: /proc/quillmere-cannot-be-made"));
}

TEST_F(AppModelTest, failsToStartWhenTheDesktopCannotBeOpened)
{
    writeSettingsFile();
    platform->desktopFails = true;
    AppModel& app = start();
    EXPECT_EQ(app.statusText(), "Data directory not writable");
    EXPECT_FALSE(app.servicesCreated());
    EXPECT_THAT(log.lines(), Contains("Quillmere: startup failed: No X display"));
}

TEST_F(AppModelTest, showsTheFolderInUseFirstWhenAnotherCopyHoldsItAndDoesNotAnswer)
{
    DataDirectory::prepare(data);
    DataDirectoryLock other = DataDirectory::lock(data);
    platform->systemAccess.display = false; // both permissions missing too
    AppModel& app = start();
    EXPECT_TRUE(app.dataDirectoryInUse());
    EXPECT_FALSE(app.handedOverToRunningCopy());
    EXPECT_EQ(app.statusText(), "Data folder in use");
    EXPECT_EQ(app.database(), nullptr);
    // The switch is the other copy's.
    EXPECT_EQ(platform->accessibilitySwitches, 0);
}

TEST_F(AppModelTest, asksTheRunningCopyToOpenItsOverviewInsteadOfStartingTwice)
{
    DataDirectory::prepare(data);
    DataDirectoryLock other = DataDirectory::lock(data);
    DataDirectorySocket::Listener running(data);
    AppModel& app = start();
    EXPECT_TRUE(app.handedOverToRunningCopy());
    EXPECT_EQ(running.receive(), "reopen");
    EXPECT_EQ(platform->accessibilitySwitches, 0);
}

TEST_F(AppModelTest, quitsTheOtherCopyOverTheSocketAndTakesTheFolderOver)
{
    writeSettingsFile();
    std::optional<DataDirectoryLock> other = DataDirectory::lock(data);
    AppModel& app = start();
    ASSERT_TRUE(app.dataDirectoryInUse());
    // The other copy binds the socket only now, so the start above found nobody to hand over to.
    DataDirectorySocket::Listener running(data);
    RecordingShell shell;
    shell.answer = Shell::InUseAnswer::quitOtherAndContinue;
    app.registerWindowActions(shell);
    ASSERT_TRUE(settleUntil([&] { return running.receive() == "quit"; }));
    EXPECT_EQ(platform->accessibilitySwitches, 0);
    other.reset();
    ASSERT_TRUE(settleUntil([&] { return app.servicesCreated(); }));
    EXPECT_EQ(platform->accessibilitySwitches, 1);
    EXPECT_FALSE(app.dataDirectoryInUse());
    EXPECT_EQ(app.startupError(), std::nullopt);
    EXPECT_THAT(shell.calls, ElementsAre("alert Quillmere is already recording / It uses the data folder "
                                         + data.string() + ". Only one Quillmere can record into a data folder.",
                                         "open overview"));
}

TEST_F(AppModelTest, stopsAfterAnswersOtherThanQuitTheOther)
{
    DataDirectory::prepare(data);
    DataDirectoryLock other = DataDirectory::lock(data);
    AppModel& app = start();
    QSignalSpy terminate(&app, &AppModel::terminateRequested);
    RecordingShell shell;
    shell.answer = Shell::InUseAnswer::quit;
    app.registerWindowActions(shell);
    ASSERT_TRUE(settleUntil([&] { return terminate.count() == 1; }));
    EXPECT_TRUE(app.isQuitting());
}

TEST_F(AppModelTest, routesTheFirstHandOverByHowItWasLaunched)
{
    struct Case {
        AppModel::Launch launch;
        bool setupDone;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases{
        {{true, false}, true, {"open overview"}},
        {{false, false}, true, {}},
        {{true, false}, false, {"open intro"}},
        {{false, true}, true, {"open settings"}},
        {{true, true}, false, {"open settings", "open intro"}},
    };
    for (const Case& each : cases) {
        model.reset();
        std::filesystem::remove_all(sandbox() / "config");
        platform = std::make_unique<FakePlatform>(sandbox());
        std::filesystem::remove_all(data);
        if (each.setupDone)
            writeSettingsFile();
        AppModel& app = start(each.launch);
        RecordingShell shell;
        app.registerWindowActions(shell);
        app.registerWindowActions(shell); // only the first hand-over routes
        EXPECT_EQ(shell.calls, each.calls);
        model.reset();
    }
}

TEST_F(AppModelTest, countsEveryWriteItMakesOrLearnsOfInTheDataVersion)
{
    writeSettingsFile();
    AppModel& app = start();
    platform->loop.advance(AppModel::startRetentionDelay.count());
    ASSERT_TRUE(settleUntil([&] { return app.storageVersion() == 1; })); // the start's retention pass
    const auto before = app.dataVersion();
    app.settingsStore()->update([](Settings& settings) { settings.idleThresholdSeconds = 120; });
    EXPECT_EQ(app.dataVersion(), before + 1);
    app.handleMessage(AppModel::clipStoredHint());
    EXPECT_EQ(app.dataVersion(), before + 2);
    app.handleMessage("something else");
    EXPECT_EQ(app.dataVersion(), before + 2);
}

TEST_F(AppModelTest, aRetentionPassThatRemovesNothingLeavesTheViewsAlone)
{
    writeSettingsFile();
    AppModel& app = start();
    const auto before = app.dataVersion();
    platform->loop.advance(AppModel::startRetentionDelay.count());
    ASSERT_TRUE(settleUntil([&] { return app.storageVersion() == 1; })); // the start's retention pass
    EXPECT_EQ(app.dataVersion(), before);
}

TEST_F(AppModelTest, tellsOfAChangeOnlyWhenAValueReallyChanged)
{
    writeSettingsFile();
    AppModel& app = start();
    QSignalSpy changes(&app, &AppModel::stateChanged);
    app.refreshCounts();
    app.refreshCounts();
    EXPECT_EQ(changes.count(), 0);
    platform->systemAccess.display = false;
    platform->loop.advance(2.0); // the permission poll
    EXPECT_EQ(app.statusText(), "Missing permission: Accessibility");
    EXPECT_GE(changes.count(), 1);
}

TEST_F(AppModelTest, pausesAndResumesThroughTheSettings)
{
    writeSettingsFile();
    AppModel& app = start();
    const Instant until = platform->testClock.now() + Seconds(3600);
    app.pause(until);
    EXPECT_EQ(app.settingsStore()->settings().pausedUntil, until);
    EXPECT_EQ(app.status().kind, AppStatus::Kind::paused);
    EXPECT_THAT(app.statusText(), HasSubstr("Paused until "));
    EXPECT_EQ(app.menuBarSymbol(), "pause.circle");
    app.resume();
    EXPECT_EQ(app.settingsStore()->settings().pausedUntil, std::nullopt);
    EXPECT_EQ(app.statusText(), "Tracking");
}

TEST_F(AppModelTest, clearsAPauseThatEndedWhileItWasNotRunning)
{
    writeSettingsFile(R"({"pausedUntil": 1000.0})");
    AppModel& app = start();
    EXPECT_EQ(app.settingsStore()->settings().pausedUntil, std::nullopt);
    EXPECT_EQ(app.statusText(), "Tracking");
}

TEST_F(AppModelTest, resumingWhileNotPausedWritesNothing)
{
    writeSettingsFile();
    AppModel& app = start();
    const auto written = std::filesystem::last_write_time(data / SettingsStore::fileName);
    const auto before = app.dataVersion();
    app.resume();
    EXPECT_EQ(std::filesystem::last_write_time(data / SettingsStore::fileName), written);
    EXPECT_EQ(app.dataVersion(), before);
}

TEST_F(AppModelTest, asksToEndWhenAQuitRequestArrivesOverTheSocket)
{
    writeSettingsFile();
    AppModel& app = start();
    QSignalSpy terminate(&app, &AppModel::terminateRequested);
    ASSERT_TRUE(DataDirectorySocket::send(data, "quit"));
    ASSERT_TRUE(settleUntil([&] { return terminate.count() == 1; }));
    EXPECT_TRUE(app.isQuitting());
}

TEST_F(AppModelTest, opensTheOverviewWhenASecondStartAsksForIt)
{
    writeSettingsFile();
    AppModel& app = start({false, false});
    RecordingShell shell;
    app.registerWindowActions(shell);
    ASSERT_TRUE(DataDirectorySocket::send(data, "reopen"));
    ASSERT_TRUE(settleUntil([&] { return !shell.calls.empty(); }));
    EXPECT_THAT(shell.calls, ElementsAre("open overview"));
}

} // namespace
