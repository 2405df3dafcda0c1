#include "app/shell/AppModel.h"

#include "app/overview/OverviewModel.h"

#include "core/platform/SessionEvents.h"
#include "tests/app/shell/AppModelFixture.h"
#include "tests/support/ForeignWrite.h"
#include "tests/support/DatabaseQueries.h"
#include "core/base/TimeZone.h"
#include "core/capture/ScreenshotFiles.h"
#include "core/settings/SettingsStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

using Flash = AppModel::IconFlash;

// An installation with one monitor and an editor in front; every flash the tray icon would show is
// recorded in order.
class AppModelCaptureTest : public AppModelFixture {
protected:
    void SetUp() override
    {
        AppModelFixture::SetUp();
        writeSettingsFile();
        platform->desktop.windows.setScreens({{7, {0, 0, 1920, 1080}}});
        showWindow(1, "Editor", "draft.txt");
        platform->desktop.windows.activate(1);
    }

    AppModel& startRecordingFlashes()
    {
        AppModel& app = start();
        QObject::connect(&app, &AppModel::stateChanged, [this] {
            if (model->iconFlash() != shown)
                flashes.push_back(shown = model->iconFlash());
        });
        return app;
    }

    std::vector<Row> screenshots()
    {
        return queryRows(*model->database(), "SELECT kind, status, ifnull(note, 'NULL') FROM screenshots ORDER BY id");
    }

    // Marks a moment with the shortcut and waits for its panel.
    bool markAMoment()
    {
        const int panels = platform->noteWindows ? platform->noteWindows->panelsOpened : 0;
        if (!platform->shortcuts.press(std::string(AppModel::markMomentShortcut)))
            return false;
        return settleUntil([&] { return platform->noteWindows->panelsOpened == panels + 1; });
    }

    // The first grab waits until the test has asked for the quit: the quit comes while a capture reads
    // the screen (see quitWhileTheScreenIsRead).
    void holdTheFirstGrab()
    {
        platform->desktop.grabber.whileGrabbing([this, asked = quitAsked.get_future().share()] {
            if (grabHeld.exchange(true))
                return;
            grabbing.set_value();
            asked.wait_for(patience);
        });
    }

    // Asks for the quit once the held grab has begun, then lets it go on.
    bool quitWhileTheScreenIsRead(AppModel& app)
    {
        const std::future<void> began = grabbing.get_future();
        if (!settleUntil([&] { return began.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }))
            return false;
        app.requestQuit();
        quitAsked.set_value();
        return true;
    }

    static std::vector<std::filesystem::path> filesBelow(const std::filesystem::path& folder)
    {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::exists(folder))
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        return files;
    }

    std::optional<Flash> shown;
    std::vector<std::optional<Flash>> flashes;
    std::atomic<bool> grabHeld{false};
    std::promise<void> grabbing;
    std::promise<void> quitAsked;
};

TEST_F(AppModelCaptureTest, aCaptureDueWhileThePersonIsPresentIsTakenWithACameraFlash)
{
    AppModel& app = startRecordingFlashes();
    ASSERT_TRUE(recordFirstSpan());
    platform->testClock.advance(301);
    ASSERT_TRUE(settleUntil([&] { return screenshots().size() == 1 && !flashes.empty(); }));
    EXPECT_EQ(screenshots(), (std::vector<Row>{{"periodic", "pending", "NULL"}}));
    EXPECT_EQ(app.iconFlash(), Flash::camera);
    platform->loop.advance(AppModel::periodicFlash.count());
    EXPECT_THAT(flashes, ElementsAre(Flash::camera, std::nullopt));
}

TEST_F(AppModelCaptureTest, aPeriodicCaptureRecountsThePendingAnalysesWithoutReloadingTheShownDay)
{
    AppModel& app = start();
    ASSERT_TRUE(recordFirstSpan());
    const auto version = app.dataVersion();
    platform->testClock.advance(301);
    ASSERT_TRUE(settleUntil([&] { return app.pendingAnalyses() == 1; }));
    EXPECT_EQ(screenshots().size(), 1u);
    EXPECT_EQ(app.dataVersion(), version);
}

TEST_F(AppModelCaptureTest, noCaptureIsTakenOnceTheQuitIsAskedFor)
{
    AppModel& app = start();
    ASSERT_TRUE(recordFirstSpan());
    app.requestQuit();
    platform->testClock.advance(301);
    // The scheduler looks once a second of real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    settleUntil([&] { return !screenshots().empty() || std::chrono::steady_clock::now() > deadline; });
    EXPECT_THAT(screenshots(), IsEmpty());
    EXPECT_THAT(platform->desktop.grabber.grabs(), IsEmpty());
}

TEST_F(AppModelCaptureTest, aQuitWhileACaptureReadsTheScreenEndsItThereLeavingNoFileAndNoRow)
{
    holdTheFirstGrab();
    AppModel& app = start();
    ASSERT_TRUE(recordFirstSpan());
    platform->testClock.advance(301);
    ASSERT_TRUE(quitWhileTheScreenIsRead(app));
    // The model's end waits for the capture's thread.
    model.reset();
    EXPECT_THAT(filesBelow(data / ScreenshotFiles::folder), IsEmpty());
    EXPECT_EQ(queryInt(*AppDatabase::open(data), "SELECT count(*) FROM screenshots"), 0);
    EXPECT_THAT(log.lines(), Not(Contains(HasSubstr("capture failed"))));
}

TEST_F(AppModelCaptureTest, whileTheScreenshotFolderIsALinkTheTraySaysScreenshotsCannotBeStoredUntilOneIs)
{
    std::filesystem::create_directories(sandbox() / "elsewhere");
    std::filesystem::create_directory_symlink(sandbox() / "elsewhere", data / "shots");
    AppModel& app = start();
    ASSERT_TRUE(recordFirstSpan());
    platform->testClock.advance(301);
    ASSERT_TRUE(settleUntil([&] { return app.screenshotStorageFailure().has_value(); }));
    const std::string line = "Screenshots cannot be stored: " + (data / "shots").string() + " is a symbolic link";
    EXPECT_EQ(app.statusText(), line);
    EXPECT_EQ(app.menuItems().front().text, line);

    std::filesystem::remove(data / "shots");
    platform->testClock.advance(301);
    ASSERT_TRUE(settleUntil([&] { return !app.screenshotStorageFailure(); }));
    EXPECT_EQ(app.statusText(), "Tracking");
    EXPECT_EQ(screenshots().size(), 1u);
}

TEST_F(AppModelCaptureTest, aScreenshotFolderThatIsALinkAtTheStartIsToldBeforeAnyCapture)
{
    std::filesystem::create_directories(sandbox() / "elsewhere");
    std::filesystem::create_directory_symlink(sandbox() / "elsewhere", data / "shots");
    AppModel& app = start();
    const std::string line = "Screenshots cannot be stored: " + (data / "shots").string() + " is a symbolic link";
    EXPECT_EQ(app.statusText(), line);
    EXPECT_EQ(app.menuItems().front().text, line);
    EXPECT_THAT(platform->desktop.grabber.grabs(), IsEmpty());
}

TEST_F(AppModelCaptureTest, aCaptureThatFailsBeforeItsFileLeavesTheStatusAsItWas)
{
    platform->desktop.grabber.failGrabs();
    AppModel& app = start();
    ASSERT_TRUE(recordFirstSpan());
    platform->testClock.advance(301);
    ASSERT_TRUE(settleUntil([&] {
        return ::testing::Matches(Contains(HasSubstr("Quillmere: capture failed: the screen cannot be read")))(log.lines());
    }));
    // What the capture's thread posts after its log line has its time to arrive.
    EXPECT_FALSE(settleUntil([&] { return app.screenshotStorageFailure().has_value(); }, std::chrono::milliseconds(200)));
    EXPECT_EQ(app.statusText(), "Tracking");
}

struct AbsentCase {
    std::string name;
    // Reports the absence: the presence monitor has heard of it when this returns.
    std::function<void(FakePlatform&, AppModel&)> goAway;
    std::string endReason; // of the open span, once the tracker has heard of the absence; empty: none
};

const AbsentCase paused{"paused",
                        [](FakePlatform& platform, AppModel& app) {
                            app.pause(platform.testClock.now() + Seconds(3600));
                        },
                        "pause"};
const AbsentCase idle{"idle",
                      [](FakePlatform& platform, AppModel&) {
                          platform.desktop.idleTime.set(Seconds(400));
                          platform.loop.advance(6); // the next idle check
                      },
                      "idle"};
const AbsentCase locked{"screenLocked",
                        [](FakePlatform& platform, AppModel&) {
                            platform.desktop.sessionEvents.emit(SessionEvents::Event::locked);
                            platform.loop.runPending();
                        },
                        "lock"};

class AppModelAbsenceTest : public AppModelCaptureTest, public ::testing::WithParamInterface<AbsentCase> {};

TEST_P(AppModelAbsenceTest, takesNoCaptureAndShowsNoFlash)
{
    AppModel& app = startRecordingFlashes();
    ASSERT_TRUE(recordFirstSpan());
    GetParam().goAway(*platform, app);
    // The scheduler hears of it before the tracker: the closed span shows that both did.
    if (!GetParam().endReason.empty()) {
        ASSERT_TRUE(settleUntil([&] { return spans().back().back() == GetParam().endReason; }));
    }
    platform->testClock.advance(400);
    // The scheduler looks once a second of real time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    settleUntil([&] { return !screenshots().empty() || std::chrono::steady_clock::now() > deadline; });
    EXPECT_THAT(screenshots(), IsEmpty());
    EXPECT_THAT(flashes, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Absences, AppModelAbsenceTest,
    ::testing::Values(paused, idle, locked,
                      AbsentCase{"withoutScreenRecording",
                                 [](FakePlatform& platform, AppModel&) { platform.systemAccess.display = false; },
                                 ""}),
    [](const ::testing::TestParamInfo<AbsentCase>& info) { return info.param.name; });

class AppModelAbsenceUnderLockTest : public AppModelAbsenceTest {};

// The tracker's write of the absence waits for the other program; the captures must not wait with it.
TEST_P(AppModelAbsenceUnderLockTest, takesNoCaptureWhileAnotherProgramWritesNorOnceItEnds)
{
    AppModel& app = startRecordingFlashes();
    ASSERT_TRUE(recordFirstSpan());
    ForeignWrite foreign(data);
    // Ends the other program's write after a while, so that a test that waits on it cannot hang.
    const std::jthread safetyNet = foreign.releaseAfter(std::chrono::seconds(60));
    GetParam().goAway(*platform, app);
    platform->testClock.advance(400);
    // A capture due now would grab at once; its row would wait for the other program.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    settleUntil([&] { return !platform->desktop.grabber.grabs().empty() || std::chrono::steady_clock::now() > deadline; });
    EXPECT_THAT(platform->desktop.grabber.grabs(), IsEmpty());

    foreign.release();
    ASSERT_TRUE(settleUntil([&] { return spans().back().back() == GetParam().endReason; }));
    // A row that waited for the other program would land right behind the tracker's write.
    settleUntil([&] { return !screenshots().empty(); }, std::chrono::seconds(1));
    EXPECT_THAT(screenshots(), IsEmpty());
    EXPECT_THAT(platform->desktop.grabber.grabs(), IsEmpty());
    EXPECT_THAT(flashes, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Absences, AppModelAbsenceUnderLockTest, ::testing::Values(paused, idle, locked),
                         [](const ::testing::TestParamInfo<AbsentCase>& info) { return info.param.name; });

class AppModelAbsenceDuringCaptureTest : public AppModelAbsenceTest {};

// The capture is under way, past the scheduler's check, when the absence comes: the last check before the
// grab stops it.
TEST_P(AppModelAbsenceDuringCaptureTest, anAbsenceThatComesWhileTheCaptureChoosesItsAreaStopsItBeforeTheGrab)
{
    AppModel& app = startRecordingFlashes();
    ASSERT_TRUE(recordFirstSpan());
    // Shared with the hook, which the capture's thread may run after a failed test has ended.
    auto choosing = std::make_shared<std::promise<void>>();
    auto gone = std::make_shared<std::promise<void>>();
    std::future<void> chosen = choosing->get_future();
    platform->desktop.windows.beforeNextListRead([choosing, goneAway = gone->get_future().share()] {
        choosing->set_value();
        goneAway.wait();
    });
    platform->testClock.advance(301);
    ASSERT_TRUE(settleUntil([&] { return chosen.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    GetParam().goAway(*platform, app);
    gone->set_value();
    model.reset(); // its end waits for the capture

    EXPECT_THAT(platform->desktop.grabber.grabs(), IsEmpty());
    EXPECT_THAT(flashes, IsEmpty());
    EXPECT_EQ(queryInt(*AppDatabase::open(data), "SELECT count(*) FROM screenshots"), 0);
}

INSTANTIATE_TEST_SUITE_P(Absences, AppModelAbsenceDuringCaptureTest, ::testing::Values(paused, idle, locked),
                         [](const ::testing::TestParamInfo<AbsentCase>& info) { return info.param.name; });

TEST_F(AppModelCaptureTest, aNewerFlashStaysItsFullTimeWhateverTheOlderOnesTimer)
{
    AppModel& app = startRecordingFlashes();
    app.flash(Flash::camera, Seconds(1.0));
    platform->loop.advance(0.5);
    app.flash(Flash::warning, Seconds(2.0));
    platform->loop.advance(1.9);
    EXPECT_EQ(app.iconFlash(), Flash::warning);
    platform->loop.advance(0.1);
    EXPECT_EQ(app.iconFlash(), std::nullopt);
    EXPECT_THAT(flashes, ElementsAre(Flash::camera, Flash::warning, std::nullopt));
}

class AppModelMarkedMomentTest : public AppModelCaptureTest {
protected:
    void SetUp() override
    {
        AppModelCaptureTest::SetUp();
        platform->offersNoteWindows = true;
    }

    // The stored moment as the overview shows it, read on the test's thread.
    DayScreenshot shownMoment(AppModel& app)
    {
        OverviewModel& overview = app.overview();
        overview.setBackground({});
        overview.windowDidAppear();
        overview.load();
        EXPECT_TRUE(overview.data() && overview.data()->screenshots.size() == 1);
        return overview.data() && !overview.data()->screenshots.empty() ? overview.data()->screenshots.front()
                                                                         : DayScreenshot{};
    }
};

TEST_F(AppModelMarkedMomentTest, aMarkedMomentWaitsForItsNoteOnTheMonitorItShows)
{
    AppModel& app = startRecordingFlashes();
    const auto version = app.dataVersion();
    ASSERT_TRUE(markAMoment());
    EXPECT_EQ(platform->noteWindows->panelMonitor, (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(app.iconFlash(), Flash::star);
    // The panel does not wait for the row, which the views hear of once it landed.
    ASSERT_TRUE(settleUntil([&] { return app.dataVersion() > version; }));
    EXPECT_EQ(screenshots(), (std::vector<Row>{{"marked", "awaiting_note", "NULL"}}));
    EXPECT_EQ(app.pendingAnalyses(), 0);
}

struct NoteCase {
    std::string name;
    bool skip;
    Row row;
};

class AppModelNoteTest : public AppModelMarkedMomentTest, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(AppModelNoteTest, theNoteOrSkippingItReleasesTheMomentForAnalysis)
{
    AppModel& app = start();
    const auto marked = app.dataVersion();
    ASSERT_TRUE(markAMoment());
    // The moment's row landed.
    ASSERT_TRUE(settleUntil([&] { return app.dataVersion() > marked; }));
    const auto version = app.dataVersion();
    platform->noteWindows->panelText = "Found the cause";
    if (GetParam().skip)
        platform->noteWindows->skipPanel();
    else
        platform->noteWindows->finishNotePanel();
    // Stored off the main thread; the views and the counts follow.
    ASSERT_TRUE(settleUntil([&] { return app.dataVersion() > version; }));
    EXPECT_EQ(screenshots(), std::vector<Row>{GetParam().row});
    EXPECT_EQ(app.dataVersion(), version + 1);
    EXPECT_EQ(app.pendingAnalyses(), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, AppModelNoteTest,
                         ::testing::Values(NoteCase{"enter", false, {"marked", "pending", "Found the cause"}},
                                           NoteCase{"escape", true, {"marked", "pending", "NULL"}}),
                         [](const ::testing::TestParamInfo<NoteCase>& info) { return info.param.name; });

// The person asks for a marked moment: a pause of the periodic captures does not refuse it.
TEST_F(AppModelMarkedMomentTest, aMomentMarkedWhileRecordingIsPausedIsTaken)
{
    AppModel& app = start();
    ASSERT_TRUE(recordFirstSpan());
    app.pause(platform->testClock.now() + Seconds(3600));
    ASSERT_TRUE(markAMoment());
    const std::vector<Row> stored{{"marked", "awaiting_note", "NULL"}};
    EXPECT_TRUE(settleUntil([&] { return screenshots() == stored; })) << ::testing::PrintToString(screenshots());
}

TEST_F(AppModelMarkedMomentTest, markingAgainKeepsWhatWasTypedAsTheEarlierMomentsNote)
{
    start();
    ASSERT_TRUE(markAMoment());
    platform->noteWindows->panelText = "half a thought";
    ASSERT_TRUE(markAMoment());
    const std::vector<Row> expected{{"marked", "pending", "half a thought"}, {"marked", "awaiting_note", "NULL"}};
    EXPECT_TRUE(settleUntil([&] { return screenshots() == expected; })) << ::testing::PrintToString(screenshots());
}

TEST_F(AppModelMarkedMomentTest, opensThePanelOnThePrimaryMonitorWhenTheMomentsMonitorIsGone)
{
    start();
    ASSERT_TRUE(platform->shortcuts.press(std::string(AppModel::markMomentShortcut)));
    // The picture is taken before the main loop hears of it: unplug the monitor meanwhile.
    for (int tries = 0; tries < 2000 && platform->desktop.grabber.grabs().empty(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(platform->desktop.grabber.grabs().size(), 1u);
    platform->desktop.windows.setScreens({{8, {1920, 0, 1280, 1024}}});
    ASSERT_TRUE(settleUntil([&] { return platform->noteWindows->panelsOpened == 1; }));
    EXPECT_EQ(platform->noteWindows->panelMonitor, std::nullopt);
}

TEST_F(AppModelMarkedMomentTest, underAnotherProgramsWriteThePanelOpensAtOnceAndItsNoteLandsAfterTheRelease)
{
    start();
    ForeignWrite foreign(data);
    // Ends the other program's write after a while, so that a panel that waits for it cannot hang the test.
    const std::jthread safetyNet = foreign.releaseAfter(std::chrono::seconds(60));
    ASSERT_TRUE(markAMoment());
    platform->noteWindows->panelText = "Found the cause";
    platform->noteWindows->finishNotePanel();
    EXPECT_THAT(screenshots(), IsEmpty());
    foreign.release();
    const std::vector<Row> stored{{"marked", "pending", "Found the cause"}};
    EXPECT_TRUE(settleUntil([&] { return screenshots() == stored; })) << ::testing::PrintToString(screenshots());
}

// Marked while the diary file cannot be written (read-only here), a moment and its note are kept at the
// quit, not set aside, and the next start stores both.
TEST_F(AppModelMarkedMomentTest, aMomentMarkedWhileTheDiaryCannotBeWrittenIsKeptWithItsNoteForTheNextStart)
{
    AppModel& app = start();
    ASSERT_TRUE(executeWhenFree("PRAGMA query_only = 1"));
    ASSERT_TRUE(markAMoment());
    platform->noteWindows->panelText = "Found the cause";
    platform->noteWindows->finishNotePanel();
    ASSERT_TRUE(settleUntil([&] { return app.unsavedWrite() == "the diary cannot be written: its file is read-only"; }));
    app.shutDown();
    model.reset();
    EXPECT_FALSE(std::filesystem::exists(data / "unsaved-notes.json.unreadable"));

    start();
    const std::vector<Row> stored{{"marked", "pending", "Found the cause"}};
    EXPECT_TRUE(settleUntil([&] { return screenshots() == stored; })) << ::testing::PrintToString(screenshots());
}

TEST_F(AppModelMarkedMomentTest, aMomentsNoteTheStoreRefusesIsSetAsideAndTheNextMomentIsStoredAndTheTraySaysSo)
{
    AppModel& app = start();
    ASSERT_TRUE(executeWhenFree("CREATE TRIGGER refuse BEFORE UPDATE ON screenshots WHEN NEW.note = 'refused' "
                                "BEGIN SELECT RAISE(ABORT, 'the disk is on fire'); END"));
    ASSERT_TRUE(markAMoment());
    platform->noteWindows->panelText = "refused";
    platform->noteWindows->finishNotePanel();
    ASSERT_TRUE(markAMoment());

    const std::vector<Row> stored{{"marked", "awaiting_note", "NULL"}, {"marked", "awaiting_note", "NULL"}};
    EXPECT_TRUE(settleUntil([&] { return screenshots() == stored && app.unsavedWrite(); }))
        << ::testing::PrintToString(screenshots());
    ASSERT_TRUE(app.unsavedWrite());
    const std::string& told = *app.unsavedWrite();
    EXPECT_THAT(told, StartsWith("the note of the marked moment of "));
    EXPECT_THAT(told, EndsWith(", set aside in " + (data / "unsaved-notes.json.unreadable").string() + ": the disk is on fire"));
    EXPECT_EQ(app.statusText(), "Not saved: " + told);
    std::ifstream aside(data / "unsaved-notes.json.unreadable");
    EXPECT_THAT(std::string(std::istreambuf_iterator<char>(aside), {}), HasSubstr(R"("note": "refused")"));
}

TEST_F(AppModelMarkedMomentTest, withoutScreenRecordingMarkingWarnsForTwoSecondsAndStoresNothing)
{
    platform->systemAccess.display = false;
    AppModel& app = startRecordingFlashes();
    ASSERT_TRUE(platform->shortcuts.press(std::string(AppModel::markMomentShortcut)));
    platform->loop.runPending();
    EXPECT_THAT(screenshots(), IsEmpty());
    EXPECT_EQ(app.iconFlash(), Flash::warning);
    platform->loop.advance(1.9);
    EXPECT_EQ(app.iconFlash(), Flash::warning);
    platform->loop.advance(0.1);
    EXPECT_THAT(flashes, ElementsAre(Flash::warning, std::nullopt));
}

TEST_F(AppModelMarkedMomentTest, aFailedMarkedCaptureIsLoggedWithAWarningAndNoPanel)
{
    platform->desktop.grabber.failGrabs();
    AppModel& app = startRecordingFlashes();
    ASSERT_TRUE(platform->shortcuts.press(std::string(AppModel::markMomentShortcut)));
    ASSERT_TRUE(settleUntil([&] { return !flashes.empty(); }));
    EXPECT_EQ(app.iconFlash(), Flash::warning);
    EXPECT_EQ(platform->noteWindows->panelsOpened, 0);
    EXPECT_THAT(log.lines(), Contains(HasSubstr("Quillmere: marked capture failed: ")));
}

TEST_F(AppModelMarkedMomentTest, aQuitWhileAMarkedCaptureReadsTheScreenEndsItQuietlyLeavingNoFile)
{
    holdTheFirstGrab();
    AppModel& app = startRecordingFlashes();
    ASSERT_TRUE(platform->shortcuts.press(std::string(AppModel::markMomentShortcut)));
    ASSERT_TRUE(quitWhileTheScreenIsRead(app));
    // A capture the quit stopped is no failure: no warning comes while its end reaches the main thread.
    EXPECT_FALSE(settleUntil([&] { return !flashes.empty(); }, std::chrono::milliseconds(500)));
    EXPECT_EQ(platform->noteWindows->panelsOpened, 0);
    model.reset();
    EXPECT_THAT(filesBelow(data / ScreenshotFiles::markedFolder), IsEmpty());
    EXPECT_THAT(log.lines(), Not(Contains(HasSubstr("marked capture failed"))));
}

struct NotSavedCase {
    std::string name;
    // Breaks what the moment needs; returns why it cannot be saved, as the person is to read it.
    std::function<std::string(FakePlatform&, const std::filesystem::path& data)> breakIt;
};

void PrintTo(const NotSavedCase& failure, std::ostream* out)
{
    *out << failure.name;
}

class AppModelMomentNotSavedTest : public AppModelMarkedMomentTest, public ::testing::WithParamInterface<NotSavedCase> {};

// The note typed for a moment that cannot be saved must not reach the window in front: the panel's
// place says why, and nothing is stored.
TEST_P(AppModelMomentNotSavedTest, saysWhyInThePanelsPlaceAndStoresNothing)
{
    const std::string reason = GetParam().breakIt(*platform, data);
    AppModel& app = startRecordingFlashes();
    ASSERT_TRUE(platform->shortcuts.press(std::string(AppModel::markMomentShortcut)));
    ASSERT_TRUE(settleUntil([&] { return !platform->noteWindows->notSaved.empty(); }));
    EXPECT_THAT(platform->noteWindows->notSaved, ElementsAre(reason));
    EXPECT_EQ(platform->noteWindows->panelsOpened, 0);
    EXPECT_EQ(app.iconFlash(), Flash::warning);
    EXPECT_THAT(screenshots(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, AppModelMomentNotSavedTest,
    ::testing::Values(
        NotSavedCase{"todaysMarkedFolderIsALink",
                     [](FakePlatform& platform, const std::filesystem::path& data) {
                         const auto day = (data / ScreenshotFiles::relativePath(platform.testClock.now(),
                                                                                TimeZone::current(), 0,
                                                                                ScreenshotFiles::markedFolder))
                                              .parent_path();
                         std::filesystem::create_directories(data.parent_path() / "elsewhere");
                         std::filesystem::create_directories(day.parent_path());
                         std::filesystem::create_directory_symlink(data.parent_path() / "elsewhere", day);
                         return day.string() + " is a symbolic link";
                     }},
        NotSavedCase{"theScreenCannotBeRead",
                     [](FakePlatform& platform, const std::filesystem::path&) {
                         platform.desktop.grabber.failGrabs();
                         return std::string("the screen cannot be read");
                     }},
        NotSavedCase{"theSettingsCannotBeRead",
                     [](FakePlatform&, const std::filesystem::path& data) {
                         std::ofstream(data / SettingsStore::fileName) << "{";
                         return std::string("the settings file cannot be read");
                     }}),
    [](const ::testing::TestParamInfo<NotSavedCase>& info) { return info.param.name; });

TEST_F(AppModelMarkedMomentTest, aMomentThatCannotBeSavedSaysSoOnTheMonitorOfTheWindowInFront)
{
    platform->desktop.windows.setScreens({{7, {0, 0, 1920, 1080}}, {8, {1920, 0, 1280, 1024}}});
    platform->desktop.windows.setOnScreenWindows({{1, 4001, 0, {2000, 100, 800, 600}, 1}});
    platform->desktop.grabber.failGrabs();
    start();
    ASSERT_TRUE(platform->shortcuts.press(std::string(AppModel::markMomentShortcut)));
    ASSERT_TRUE(settleUntil([&] { return !platform->noteWindows->notSaved.empty(); }));
    EXPECT_EQ(platform->noteWindows->panelMonitor, (Rect{1920, 0, 1280, 1024}));
}

TEST_F(AppModelCaptureTest, withoutNoteWindowsAMarkedMomentGoesStraightToAnalysis)
{
    AppModel& app = start();
    ASSERT_TRUE(platform->shortcuts.press(std::string(AppModel::markMomentShortcut)));
    ASSERT_TRUE(settleUntil([&] { return screenshots().size() == 1 && app.pendingAnalyses() == 1; }));
    EXPECT_EQ(screenshots(), (std::vector<Row>{{"marked", "pending", "NULL"}}));
}

TEST_F(AppModelMarkedMomentTest, editingANoteLaterAnalysesTheMomentAgain)
{
    // Analyses wait inside the model client, so that the rows keep the states the notes give them.
    platform->model->hold();
    AppModel& app = start();
    ASSERT_TRUE(markAMoment());
    platform->noteWindows->finishNotePanel();
    ASSERT_TRUE(settleUntil([&] { return !screenshots().empty() && screenshots().front().at(1) == "pending"; }));
    patiently([&] {
        model->database()->write([](SQLite::Database& db) { db.exec("UPDATE screenshots SET status = 'done'"); });
    });
    const DayScreenshot shown = shownMoment(app);
    const auto version = app.dataVersion();
    app.overview().updateScreenshotNote(shown, "  The real cause ");
    // Written off the main thread; the views follow.
    EXPECT_TRUE(settleUntil([&] { return screenshots().front().at(2) == "The real cause"; }));
    EXPECT_EQ(screenshots(), (std::vector<Row>{{"marked", "pending", "The real cause"}}));
    EXPECT_TRUE(settleUntil([&] { return app.dataVersion() > version; }));
    platform->model->release();
}

TEST_F(AppModelMarkedMomentTest, aNoteEditTheStoreRefusesStillReloadsTheViews)
{
    platform->model->hold();
    AppModel& app = start();
    ASSERT_TRUE(markAMoment());
    platform->noteWindows->finishNotePanel();
    ASSERT_TRUE(settleUntil([&] { return !screenshots().empty() && screenshots().front().at(1) == "pending"; }));
    const DayScreenshot shown = shownMoment(app);
    ASSERT_TRUE(executeWhenFree("CREATE TRIGGER refuse BEFORE UPDATE ON screenshots WHEN NEW.note IS NOT NULL "
                                "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    const auto version = app.dataVersion();
    app.overview().updateScreenshotNote(shown, "The real cause");
    // The failed try is told to the views, which show the moment as stored, and the overview where the
    // note was typed says it was not saved.
    EXPECT_TRUE(settleUntil([&] { return app.dataVersion() > version; }));
    EXPECT_EQ(screenshots(), (std::vector<Row>{{"marked", "pending", "NULL"}}));
    ASSERT_TRUE(settleUntil([&] { return app.overview().unsavedWrite().has_value(); }));
    EXPECT_THAT(*app.overview().unsavedWrite(), StartsWith("disk I/O error"));
    platform->model->release();
}

} // namespace
