#include "core/capture/ScreenCapturer.h"

#include "core/base/ReadFile.h"
#include "core/capture/CaptureError.h"
#include "core/capture/NewScreenshot.h"
#include "core/capture/OwnWindowMask.h"
#include "core/capture/ScreenshotStore.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/FakeScreenGrabber.h"
#include "tests/support/FakeWindowSystem.h"
#include "tests/support/JpegDecoding.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestClock.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using Area = ScreenGrabber::Area;

namespace {

const Instant morning = instantFromEpochSeconds(1772870703); // 2026-03-07 09:05:03 at +01:00
const TimeZone zone = TimeZone::fixed(3600);
const std::string ownBundleId = "de.orvanto.Quillmere";
const ForegroundState editor{"org.example.Editor", "Editor", "notes.txt", std::nullopt};

constexpr std::uint32_t mainDisplay = 7;
constexpr std::uint32_t sideDisplay = 9;
constexpr std::int32_t editorPid = 4242;
constexpr std::uint32_t editorWindow = 100;
constexpr std::uint32_t ownWindow = 200;
const std::int32_t ownPid = static_cast<std::int32_t>(::getpid());

// Two monitors side by side, the main one first; the screen is dark red everywhere.
class ScreenCapturerTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        grabber.paint({0, 0, 3200, 1080}, 150, 20, 30);
        windows.setScreens({{mainDisplay, {0, 0, 1920, 1080}}, {sideDisplay, {1920, 0, 1280, 1024}}});
        windows.addWindow(editorWindow, editorPid, AppIdentity{"org.example.Editor", "Editor"}, "notes.txt");
        windows.addWindow(ownWindow, ownPid, AppIdentity::quillmere(), "Quillmere");
        showEditorAt({100, 100, 1200, 800});
        capturer.emplace(sandbox(), ScreenshotStore(db), windows, grabber, clock, ownBundleId);
    }

    void showEditorAt(Rect bounds)
    {
        windows.setOnScreenWindows({{editorWindow, editorPid, 0, bounds, 1}});
        windows.activate(editorWindow);
    }

    std::optional<Screenshot> capture(bool windowOnly = true, int maxEdge = 1500)
    {
        return capturer->capture(maxEdge, windowOnly, editor, zone);
    }

    // A marked moment as the program takes it: the picture first, then its row once the database lets it.
    std::optional<Screenshot> markAMoment()
    {
        ScreenshotStore store(db);
        return store.get(store.insertOnce(capturer->takeMarked(ScreenCapturer::markedMaxEdge, editor, zone).value()));
    }

    Bitmap imageOf(const Screenshot& shot)
    {
        auto image = decodeJpeg(readFile(sandbox() / shot.path.value()));
        EXPECT_TRUE(image);
        return image ? *image : Bitmap(0, 0);
    }

    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    FakeWindowSystem windows;
    FakeScreenGrabber grabber{Bitmap(3200, 1080)};
    TestClock clock{morning};
    std::optional<ScreenCapturer> capturer;
};

void expectColourNear(const Bitmap& image, int x, int y, int r, int g, int b)
{
    const std::uint8_t* p = image.pixel(x, y);
    EXPECT_NEAR(p[0], r, 6) << "red at " << x << "," << y;
    EXPECT_NEAR(p[1], g, 6) << "green at " << x << "," << y;
    EXPECT_NEAR(p[2], b, 6) << "blue at " << x << "," << y;
}

std::vector<std::filesystem::path> filesBelow(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    return files;
}

TEST_F(ScreenCapturerTest, capturesTheFrontWindowScaledToTheLongestSideAndQueuesIt)
{
    grabber.paint({100, 100, 1200, 800}, 30, 90, 200);
    const auto shot = capture(true, 600);
    ASSERT_TRUE(shot);
    EXPECT_EQ(grabber.grabs(), (std::vector<Area>{{100, 100, 1200, 800}}));
    EXPECT_EQ(*shot, (Screenshot{.id = shot->id,
                                 .takenAt = morning,
                                 .tzOffset = 3600,
                                 .displayId = mainDisplay,
                                 .path = "shots/2026-03-07/090503.jpg",
                                 .width = 600,
                                 .height = 400,
                                 .window = editor,
                                 .status = ScreenshotStatus::pending,
                                 .attempts = 0,
                                 .nextAttemptAt = std::nullopt,
                                 .lastError = std::nullopt,
                                 .kind = ScreenshotKind::periodic,
                                 .note = std::nullopt,
                                 .scope = ScreenshotScope::window}));
    const Bitmap image = imageOf(*shot);
    EXPECT_EQ(image.width, 600);
    EXPECT_EQ(image.height, 400);
    expectColourNear(image, 300, 200, 30, 90, 200);
}

TEST_F(ScreenCapturerTest, namesCapturesInTheSameSecondWithCountingSuffixes)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i)
        paths.push_back(capture()->path.value());
    EXPECT_EQ(paths, (std::vector<std::string>{"shots/2026-03-07/090503.jpg", "shots/2026-03-07/090503-1.jpg",
                                               "shots/2026-03-07/090503-2.jpg"}));
}

TEST_F(ScreenCapturerTest, filesACaptureAfterMidnightUnderTheNewDate)
{
    clock.set(instantFromEpochSeconds(1772933400)); // 2026-03-08 02:30 at +01:00
    EXPECT_EQ(capture()->path, "shots/2026-03-08/023000.jpg");
}

TEST_F(ScreenCapturerTest, capturesTheDisplayWhenWindowsAreNotWanted)
{
    const auto shot = capture(false);
    EXPECT_EQ(grabber.grabs(), (std::vector<Area>{{0, 0, 1920, 1080}}));
    EXPECT_EQ(shot->scope, ScreenshotScope::display);
    EXPECT_EQ(shot->displayId, mainDisplay);
    EXPECT_EQ(shot->width, 1500);
    EXPECT_EQ(shot->height, 844);
}

TEST_F(ScreenCapturerTest, capturesTheDisplayThatShowsMostOfTheFocusedWindow)
{
    showEditorAt({1800, 100, 900, 600});
    const auto shot = capture(false);
    EXPECT_EQ(grabber.grabs(), (std::vector<Area>{{1920, 0, 1280, 1024}}));
    EXPECT_EQ(shot->displayId, sideDisplay);
}

TEST_F(ScreenCapturerTest, capturesTheMainDisplayWithNothingInFront)
{
    showEditorAt({1800, 100, 900, 600});
    windows.activate(std::nullopt);
    EXPECT_EQ(capture()->displayId, mainDisplay);
    EXPECT_EQ(grabber.grabs(), (std::vector<Area>{{0, 0, 1920, 1080}}));
}

TEST_F(ScreenCapturerTest, cutsAWindowReachingBeyondItsMonitorToTheMonitor)
{
    showEditorAt({1500, -50, 1000, 900}); // mostly on the side display, partly above it
    const auto shot = capture();
    EXPECT_EQ(grabber.grabs(), (std::vector<Area>{{1920, 0, 580, 850}}));
    EXPECT_EQ(shot->scope, ScreenshotScope::window);
    EXPECT_EQ(shot->displayId, sideDisplay);
    EXPECT_EQ(shot->width, 580);
    EXPECT_EQ(shot->height, 850);
}

TEST_F(ScreenCapturerTest, capturesTheDisplayForASmallWindowButTheWindowForAMarkedMoment)
{
    showEditorAt({100, 100, 400, 300}); // 6 % of the display
    EXPECT_EQ(capture()->scope, ScreenshotScope::display);
    const auto marked = markAMoment();
    EXPECT_EQ(grabber.grabs().back(), (Area{100, 100, 400, 300}));
    EXPECT_EQ(marked->scope, ScreenshotScope::window);
    EXPECT_EQ(marked->kind, ScreenshotKind::marked);
    EXPECT_EQ(marked->status, ScreenshotStatus::awaitingNote);
    EXPECT_EQ(marked->path, "marked/2026-03-07/090503.jpg");
}

// Nothing of ours reaches the model: a moment marked over our own window takes what a periodic capture
// takes then, and the program last in front before ours is not named for it.
TEST_F(ScreenCapturerTest, capturesTheDisplayWithOurWindowsGreyWhileThisApplicationIsInFrontAlsoForAMarkedMoment)
{
    grabber.paint({300, 200, 1000, 700}, 30, 160, 60);
    windows.setOnScreenWindows({{ownWindow, ownPid, 0, {300, 200, 1000, 700}, 1},
                                {editorWindow, editorPid, 0, {100, 100, 1200, 800}, 1}});
    windows.activate(ownWindow);
    const int grey = OwnWindowMask::grey;

    const auto periodic = capture(true, 1920);
    EXPECT_EQ(periodic->scope, ScreenshotScope::display);
    expectColourNear(imageOf(*periodic), 800, 550, grey, grey, grey);

    const auto marked = markAMoment();
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->scope, ScreenshotScope::display);
    EXPECT_EQ(grabber.grabs().back(), (Area{0, 0, 1920, 1080}));
    const Bitmap image = imageOf(*marked);
    expectColourNear(image, 800, 550, grey, grey, grey);  // ours
    expectColourNear(image, 200, 150, 150, 20, 30);       // the editor's part beside ours
    EXPECT_EQ(marked->window, std::nullopt);
    EXPECT_EQ(marked->kind, ScreenshotKind::marked);
}

TEST_F(ScreenCapturerTest, paintsOverWhatShowsOfThisApplicationsWindows)
{
    // Ours at (600, 300), half hidden behind the editor window in front of it.
    grabber.paint({600, 300, 800, 400}, 30, 160, 60);
    grabber.paint({1000, 100, 600, 400}, 30, 90, 200);
    windows.setOnScreenWindows({{editorWindow, editorPid, 0, {1000, 100, 600, 400}, 1},
                                {ownWindow, ownPid, 0, {600, 300, 800, 400}, 1}});
    windows.activate(editorWindow);
    const Bitmap image = imageOf(*capture(false, 1920));
    const int grey = OwnWindowMask::grey;
    expectColourNear(image, 700, 400, grey, grey, grey);   // ours, in the open
    expectColourNear(image, 1200, 650, grey, grey, grey);  // ours, below the editor
    expectColourNear(image, 1200, 400, 30, 90, 200);       // the editor in front of ours
    expectColourNear(image, 300, 800, 150, 20, 30);        // the desktop
}

TEST_F(ScreenCapturerTest, failsWithNoDisplayAndWritesNothingWithoutScreens)
{
    windows.setScreens({});
    try {
        capture();
        FAIL() << "captured without a display";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.kind(), CaptureError::Kind::noDisplay);
        EXPECT_STREQ(error.what(), "No display to capture");
    }
    EXPECT_TRUE(grabber.grabs().empty());
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM screenshots"), 0);
}

TEST_F(ScreenCapturerTest, readsAndStoresNothingWhenTheCaptureIsNoLongerWantedAtTheGrab)
{
    int asked = 0;
    const auto refused = capturer->capture(1500, true, editor, zone, [&] {
        ++asked;
        return false;
    });
    EXPECT_FALSE(refused.has_value());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(grabber.grabs().empty());
    EXPECT_TRUE(filesBelow(sandbox()).empty());
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM screenshots"), 0);

    EXPECT_TRUE(capturer->capture(1500, true, editor, zone, [] { return true; }).has_value());
    EXPECT_EQ(grabber.grabs().size(), 1u);
}

TEST_F(ScreenCapturerTest, aStopWhileTheScreenIsReadEndsTheCaptureWithoutAFileAndLaterOnesTakeNothing)
{
    grabber.whileGrabbing([&] { capturer->stop(); });
    EXPECT_FALSE(capture().has_value());
    EXPECT_EQ(grabber.grabs().size(), 1u);
    EXPECT_FALSE(capturer->takeMarked(ScreenCapturer::markedMaxEdge, editor, zone).has_value());
    EXPECT_FALSE(capture().has_value());
    EXPECT_EQ(grabber.grabs().size(), 1u);
    EXPECT_TRUE(filesBelow(sandbox()).empty());
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM screenshots"), 0);
}

TEST_F(ScreenCapturerTest, passesOnAFailedGrabAndWritesNothing)
{
    grabber.failGrabs();
    EXPECT_THROW(capture(), std::runtime_error);
    EXPECT_TRUE(filesBelow(sandbox()).empty());
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM screenshots"), 0);
}

TEST_F(ScreenCapturerTest, removesTheImageWhenItsRowIsRefused)
{
    execute(*db, "CREATE TRIGGER refuse BEFORE INSERT ON screenshots BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(capture(), SQLite::Exception);
    EXPECT_TRUE(filesBelow(sandbox()).empty());
}

TEST_F(ScreenCapturerTest, keepsTheImageOfAStoredRowWhenOnlyReadingItBackFails)
{
    // The stored row cannot be read as a screenshot: its width is no number.
    execute(*db, "CREATE TRIGGER spoil AFTER INSERT ON screenshots BEGIN "
                 "UPDATE screenshots SET width = 'wide' WHERE id = NEW.id; END");
    EXPECT_THROW(capture(), SQLite::Exception);
    const auto rows = queryRows(*db, "SELECT path FROM screenshots");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "shots/2026-03-07/090503.jpg");
    EXPECT_TRUE(std::filesystem::exists(sandbox() / rows[0][0]));
}

TEST(ScreenCapturerTargetSize, keepsTheAspectWithinTheLongestSideAndNeverEnlarges)
{
    struct Case {
        ScreenCapturer::Size native;
        int maxEdge;
        ScreenCapturer::Size expected;
    };
    const std::vector<Case> cases{
        {{5120, 2880}, 1500, {1500, 844}}, // 843.75 rounds up
        {{1080, 1920}, 1500, {844, 1500}},
        {{1001, 3000}, 1500, {501, 1500}}, // 500.5 rounds away from zero
        {{2880, 1800}, 2500, {2500, 1563}},
        {{1200, 800}, 1500, {1200, 800}},
        {{2000, 2000}, 1500, {1500, 1500}},
        {{1500, 20}, 1500, {1500, 20}},
        {{6000, 1}, 1500, {1500, 1}}, // a side never shrinks to nothing
        {{100, 50}, 0, {1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenCapturer::targetSize(c.native, c.maxEdge), c.expected)
            << c.native.width << "x" << c.native.height << " within " << c.maxEdge;
}

} // namespace
