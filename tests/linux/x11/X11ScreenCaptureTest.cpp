#include "linux/x11/X11ScreenGrabber.h"

#include "core/base/ReadFile.h"
#include "core/capture/NewScreenshot.h"
#include "core/capture/OwnWindowMask.h"
#include "core/capture/ScreenCapturer.h"
#include "core/storage/AppDatabase.h"
#include "linux/x11/X11WindowSystem.h"
#include "tests/linux/ChildProcess.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/linux/XTerm.h"
#include "tests/support/JpegDecoding.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ThreadMainLoop.h"

#include <xcb/xcb_icccm.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace quillmere;
using test::XTerm;

namespace {

struct Colour {
    int red, green, blue;
};

constexpr Colour crimson{200, 30, 60};
constexpr Colour ownBlue{40, 60, 210};
constexpr Colour grey{OwnWindowMask::grey, OwnWindowMask::grey, OwnWindowMask::grey};

// An xterm whose every pixel is crimson: text, cursor and border take the background's colour.
std::unique_ptr<XTerm> crimsonXterm(XcbConnection& connection, const std::string& geometry)
{
    return std::make_unique<XTerm>(connection, "crimson", geometry,
                                   std::vector<std::string>{"-bg", "#c81e3c", "-fg", "#c81e3c", "-cr", "#c81e3c",
                                                            "-bd", "#c81e3c", "+sb"});
}

// A window of this process in one colour, placed where asked, as the application's own windows are.
class OwnWindow {
public:
    OwnWindow(XcbConnection& connection, Rect at, Colour colour)
        : m_connection(connection)
        , m_window(xcb_generate_id(connection.get()))
    {
        xcb_connection_t* c = connection.get();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const std::uint32_t pixel = std::uint32_t(colour.red) << 16 | std::uint32_t(colour.green) << 8 | std::uint32_t(colour.blue);
        const std::uint32_t values[] = {pixel};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, connection.root(), std::int16_t(at.x), std::int16_t(at.y),
                          std::uint16_t(at.width), std::uint16_t(at.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, values);
        const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, connection.atom(XcbConnection::Atom::netWmPid),
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_icccm_set_wm_name(c, m_window, XCB_ATOM_STRING, 8, std::strlen("Quillmere"), "Quillmere");
        xcb_size_hints_t hints{};
        xcb_icccm_size_hints_set_position(&hints, 1, std::int32_t(at.x), std::int32_t(at.y));
        xcb_icccm_size_hints_set_size(&hints, 1, std::int32_t(at.width), std::int32_t(at.height));
        xcb_icccm_set_wm_normal_hints(c, m_window, &hints);
        xcb_map_window(c, m_window);
        xcb_flush(c);
    }
    ~OwnWindow()
    {
        xcb_destroy_window(m_connection.get(), m_window);
        xcb_flush(m_connection.get());
    }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;

    xcb_window_t id() const { return m_window; }

private:
    XcbConnection& m_connection;
    xcb_window_t m_window;
};

class X11ScreenCaptureTest : public test::Sandbox {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs the desktop session (scripts/desktop-session)";
        Sandbox::SetUp();
        connection = std::make_unique<XcbConnection>();
        windows = std::make_unique<X11WindowSystem>(*connection, loop, resolver);
        grabber = std::make_unique<X11ScreenGrabber>(*connection);
        capturer = std::make_unique<ScreenCapturer>(sandbox(), ScreenshotStore(AppDatabase::inMemory()), *windows,
                                                    *grabber, clock, std::string(AppIdentity::quillmereBundleId));
    }

    // The window as the window system lists it, once it is listed.
    std::optional<WindowInfo> listed(xcb_window_t window)
    {
        std::optional<WindowInfo> found;
        test::eventually([&] {
            for (const WindowInfo& info : windows->onScreenWindows())
                if (info.id == window)
                    found = info;
            return found.has_value();
        });
        return found;
    }

    Bitmap imageOf(const Screenshot& shot)
    {
        auto image = test::decodeJpeg(readFile(sandbox() / shot.path.value()));
        EXPECT_TRUE(image);
        return image ? *image : Bitmap(0, 0);
    }

    test::ThreadMainLoop loop;
    const AppIdentityResolver resolver{DesktopEntries::load()};
    SystemClock clock;
    const TimeZone zone = TimeZone::current();
    std::unique_ptr<XcbConnection> connection;
    std::unique_ptr<X11WindowSystem> windows;
    std::unique_ptr<X11ScreenGrabber> grabber;
    std::unique_ptr<ScreenCapturer> capturer;
};

void expectColourNear(const Bitmap& image, double x, double y, Colour colour, int tolerance = 10)
{
    const std::uint8_t* p = image.pixel(static_cast<int>(x), static_cast<int>(y));
    EXPECT_NEAR(p[0], colour.red, tolerance) << "red at " << x << "," << y;
    EXPECT_NEAR(p[1], colour.green, tolerance) << "green at " << x << "," << y;
    EXPECT_NEAR(p[2], colour.blue, tolerance) << "blue at " << x << "," << y;
}

// The centre and four points a tenth inside the corners of a rectangle, scaled by `scale`.
std::vector<std::pair<double, double>> samplePoints(const Rect& r, double scale = 1)
{
    std::vector<std::pair<double, double>> points{{r.x + r.width / 2, r.y + r.height / 2}};
    for (double fx : {0.1, 0.9})
        for (double fy : {0.1, 0.9})
            points.emplace_back(r.x + r.width * fx, r.y + r.height * fy);
    for (auto& [x, y] : points) {
        x *= scale;
        y *= scale;
    }
    return points;
}

// The grabber keeps one segment and replaces it only for a larger area: every area, after a smaller or
// a larger one, must come out whole and unshifted.
TEST_F(X11ScreenCaptureTest, readsTheSamePixelsThroughSharedMemoryAndThroughTheConnectionAsTheAreaChanges)
{
    const auto xterm = crimsonXterm(*connection, "60x20+200+150");
    const auto window = listed(xterm->window());
    ASSERT_TRUE(window);
    ASSERT_TRUE(test::activate(*connection, xterm->window()));
    const int left = int(window->bounds.x) - 50;
    const int top = int(window->bounds.y) - 50;
    X11ScreenGrabber plainGrabber(*connection, X11ScreenGrabber::Transfer::plain);

    using Area = ScreenGrabber::Area;
    for (const Area area : {Area{left, top, 300, 200}, Area{left, top, 1, 1}, Area{left, top, 640, 480},
                            Area{0, 0, 1920, 1080}, Area{left, top, 300, 200}}) {
        SCOPED_TRACE(std::to_string(area.width) + " x " + std::to_string(area.height));
        const Bitmap shared = grabber->grab(area);
        const Bitmap plain = plainGrabber.grab(area);
        ASSERT_EQ(shared.width, area.width);
        ASSERT_EQ(shared.height, area.height);
        EXPECT_TRUE(shared.pixels == plain.pixels);
    }
    EXPECT_TRUE(grabber->usesSharedMemory());
    EXPECT_FALSE(plainGrabber.usesSharedMemory());
    expectColourNear(grabber->grab({left, top, 300, 200}), 150, 150, crimson, 0);
}

// What read() lends, converted, is what grab() returns, through the segment and through the connection.
TEST_F(X11ScreenCaptureTest, lendsThePixelsItGrabs)
{
    const auto xterm = crimsonXterm(*connection, "60x20+200+150");
    const auto window = listed(xterm->window());
    ASSERT_TRUE(window);
    ASSERT_TRUE(test::activate(*connection, xterm->window()));
    const ScreenGrabber::Area area{int(window->bounds.x) - 20, int(window->bounds.y) - 20, 333, 211};
    X11ScreenGrabber plainGrabber(*connection, X11ScreenGrabber::Transfer::plain);
    for (X11ScreenGrabber* each : {grabber.get(), &plainGrabber}) {
        SCOPED_TRACE(each->usesSharedMemory() ? "shared memory" : "connection");
        Bitmap lent = Bitmap::uninitialised(area.width, area.height);
        each->read(area, [&](const ScreenGrabber::Pixels& pixels) {
            ASSERT_EQ(pixels.width, area.width);
            ASSERT_EQ(pixels.height, area.height);
            pixels.convertRows(0, pixels.height, lent.pixels.data());
        });
        EXPECT_TRUE(lent.pixels == each->grab(area).pixels);
        expectColourNear(lent, 120, 120, crimson, 0);
    }
}

// A server in an IPC namespace of its own, as in a container, offers MIT-SHM but cannot see our segments.
TEST_F(X11ScreenCaptureTest, readsThroughTheConnectionOnceTheServerCannotAttachTheSegment)
{
    if (std::system("unshare --ipc true") != 0)
        GTEST_SKIP() << "cannot start a server in an IPC namespace of its own (unshare --ipc needs root)";
    const std::filesystem::path displayFile = sandbox() / "display";
    const test::ChildProcess server({"sh", "-c",
                                     "exec unshare --ipc Xvfb -displayfd 3 -screen 0 320x240x24 -nolisten tcp 3>'"
                                         + displayFile.string() + "'"});
    std::string number;
    ASSERT_TRUE(test::eventually([&] {
        number = std::filesystem::exists(displayFile) ? readFile(displayFile) : "";
        return number.ends_with('\n');
    }));
    XcbConnection apart(":" + number.substr(0, number.size() - 1));
    // The root in crimson, so that the pixels show where they came from.
    const std::uint32_t background[] = {std::uint32_t(crimson.red) << 16 | std::uint32_t(crimson.green) << 8
                                        | std::uint32_t(crimson.blue)};
    xcb_change_window_attributes(apart.get(), apart.root(), XCB_CW_BACK_PIXEL, background);
    xcb_clear_area(apart.get(), 0, apart.root(), 0, 0, 0, 0);
    X11ScreenGrabber apartGrabber(apart);
    ASSERT_TRUE(apartGrabber.usesSharedMemory()) << "the server offers no MIT-SHM to refuse";

    const Bitmap first = apartGrabber.grab({10, 10, 100, 80});
    EXPECT_FALSE(apartGrabber.usesSharedMemory());
    const Bitmap second = apartGrabber.grab({0, 0, 320, 240});
    ASSERT_EQ(first.width, 100);
    ASSERT_EQ(second.width, 320);
    expectColourNear(first, 50, 40, crimson, 0);
    expectColourNear(second, 300, 200, crimson, 0);
}

TEST_F(X11ScreenCaptureTest, capturesTheFrontWindowAsAJpegOfItsSizeShowingIt)
{
    const auto xterm = crimsonXterm(*connection, "110x45+150+120");
    ASSERT_TRUE(test::activate(*connection, xterm->window()));
    const auto window = listed(xterm->window());
    ASSERT_TRUE(window);

    const auto shot = capturer->capture(1500, true, std::nullopt, zone);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->scope, ScreenshotScope::window);
    EXPECT_EQ(shot->width, int(window->bounds.width));
    EXPECT_EQ(shot->height, int(window->bounds.height));
    const Bitmap image = imageOf(*shot);
    ASSERT_EQ(image.width, shot->width);
    ASSERT_EQ(image.height, shot->height);
    for (const auto& [x, y] : samplePoints({0, 0, window->bounds.width, window->bounds.height}))
        expectColourNear(image, x, y, crimson);
}

TEST_F(X11ScreenCaptureTest, capturesOnlyTheVisiblePartOfAWindowReachingBeyondTheScreen)
{
    const auto xterm = crimsonXterm(*connection, "120x45+1500+200");
    ASSERT_TRUE(test::activate(*connection, xterm->window()));
    const auto window = listed(xterm->window());
    ASSERT_TRUE(window);
    ASSERT_GT(window->bounds.maxX(), 1920) << "the window manager kept the window on screen";

    // A marked moment takes the window whatever its size, as the program takes it: the picture first.
    const NewScreenshot shot = capturer->takeMarked(ScreenCapturer::markedMaxEdge, std::nullopt, zone).value();
    EXPECT_EQ(shot.scope, ScreenshotScope::window);
    EXPECT_EQ(shot.width, 1920 - int(window->bounds.x));
    EXPECT_EQ(shot.height, int(window->bounds.height));
    const auto decoded = test::decodeJpeg(readFile(sandbox() / shot.path));
    ASSERT_TRUE(decoded);
    const Bitmap& image = *decoded;
    for (const auto& [x, y] : samplePoints({0, 0, double(image.width), double(image.height)}))
        expectColourNear(image, x, y, crimson);
}

TEST_F(X11ScreenCaptureTest, capturesTheDisplayWithThisApplicationsWindowPaintedOver)
{
    const auto xterm = crimsonXterm(*connection, "60x20+100+100");
    ASSERT_TRUE(test::activate(*connection, xterm->window()));
    const OwnWindow own(*connection, {1100, 500, 500, 350}, ownBlue);
    const auto ours = listed(own.id());
    const auto theirs = listed(xterm->window());
    ASSERT_TRUE(ours && theirs);
    ASSERT_EQ(ours->pid, ::getpid());
    ASSERT_EQ(Rect::overlapArea(ours->bounds, theirs->bounds), 0) << "the window manager moved a window";
    // Until the server has drawn our window there is nothing to paint over.
    ASSERT_TRUE(test::eventually([&] {
        const Bitmap shown = grabber->grab({int(ours->bounds.x), int(ours->bounds.y), 1, 1});
        return shown.pixels[0] == ownBlue.red && shown.pixels[2] == ownBlue.blue;
    }));

    const auto full = capturer->capture(1920, false, std::nullopt, zone);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->scope, ScreenshotScope::display);
    const Bitmap image = imageOf(*full);
    ASSERT_EQ(image.width, 1920);
    ASSERT_EQ(image.height, 1080);
    for (const auto& [x, y] : samplePoints(theirs->bounds))
        expectColourNear(image, x, y, crimson);
    for (const auto& [x, y] : samplePoints(ours->bounds))
        expectColourNear(image, x, y, grey);

    const auto scaled = capturer->capture(1500, false, std::nullopt, zone);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->width, 1500);
    EXPECT_EQ(scaled->height, 844);
    const Bitmap small = imageOf(*scaled);
    ASSERT_EQ(small.width, 1500);
    ASSERT_EQ(small.height, 844);
    for (const auto& [x, y] : samplePoints(theirs->bounds, 1500.0 / 1920))
        expectColourNear(small, x, y, crimson);
    for (const auto& [x, y] : samplePoints(ours->bounds, 1500.0 / 1920))
        expectColourNear(small, x, y, grey);
}

} // namespace
