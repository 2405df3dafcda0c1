// One screenshot as the recorder takes it on an X display ($DISPLAY; run inside scripts/desktop-session):
// read the screen, paint our windows over, scale down, encode and store; and each step on its own.
// The CPU column is this process's: the X server's share of the copy is not the recorder's. The whole
// captures also count CPU milliseconds and page faults per capture from getrusage, and so does a loop
// of `scrot -q 70` (when installed) for comparison in the same run.
#include "bench/support/TemporaryFolder.h"
#include "core/capture/Downscaler.h"
#include "core/capture/JpegEncoder.h"
#include "core/capture/ScreenCapturer.h"
#include "core/storage/AppDatabase.h"
#include "linux/x11/X11ScreenGrabber.h"
#include "linux/x11/X11WindowSystem.h"
#include "tests/support/TestClock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace quillmere;

namespace {

constexpr int maxEdge = 1500; // the settings' default longest side

// The window system reports changes only to observers, and the benchmarks observe nothing.
class IdleMainLoop final : public MainLoop {
public:
    void post(std::function<void()>) override {}
    Subscription repeat(Seconds, std::function<void()>) override { return {}; }
    Subscription once(Seconds, std::function<void()>) override { return {}; }
};

// Something like a page of text: dark words of speckled strokes on white lines, with a coloured band.
// Busier than most screens, so the encoder's figures err on the slow side.
Bitmap documentImage(int width, int height)
{
    Bitmap image(width, height);
    std::uint32_t random = 12345;
    const auto next = [&] { return random = random * 1664525u + 1013904223u; };
    std::fill(image.pixels.begin(), image.pixels.end(), std::uint8_t(255));
    for (int top = 8; top + 16 <= height; top += 18) {
        for (int x = 12; x < width - 100;) {
            const int word = 20 + static_cast<int>(next() % 60);
            for (int y = top + 4; y < top + 14; ++y)
                for (int dx = 0; dx < word; ++dx)
                    if (next() % 5 < 2)
                        std::fill_n(image.pixel(x + dx, y), 3, std::uint8_t(30));
            x += word + 7;
        }
    }
    for (int y = 0; y < std::min(height, 60); ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = 40;
            p[1] = 90;
            p[2] = static_cast<std::uint8_t>(150 + x % 100);
        }
    return image;
}

// The display with one ordinary 1600 × 1000 window showing a page of text in front, as the user's window.
struct Desktop {
    XcbConnection connection;
    IdleMainLoop loop;
    AppIdentityResolver resolver{DesktopEntries::load()};
    X11WindowSystem windows{connection, loop, resolver};
    X11ScreenGrabber grabber{connection};
    xcb_window_t window = 0;

    Desktop()
    {
        xcb_connection_t* c = connection.get();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window = xcb_generate_id(c);
        const std::uint32_t background[] = {page(screen)};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection.root(), 160, 40, 1600, 1000, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXMAP, background);
        // Another application's window: ours would be painted over and never captured as the front window.
        const std::uint32_t owner = static_cast<std::uint32_t>(::getppid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, connection.atom(XcbConnection::Atom::netWmPid),
                            XCB_ATOM_CARDINAL, 32, 1, &owner);
        xcb_map_window(c, window);
        // Asks the window manager to bring it to the front, as a pager would.
        xcb_client_message_event_t activate{};
        activate.response_type = XCB_CLIENT_MESSAGE;
        activate.format = 32;
        activate.window = window;
        activate.type = connection.atom(XcbConnection::Atom::netActiveWindow);
        activate.data.data32[0] = 2;
        xcb_send_event(c, 0, connection.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&activate));
        xcb_flush(c);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!isFront()) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("the window manager did not bring the window to the front");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // A pixmap of the page for the window's background, which the server draws on every exposure.
    xcb_pixmap_t page(const xcb_screen_t* screen)
    {
        xcb_connection_t* c = connection.get();
        const Bitmap image = documentImage(1600, 1000);
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_create_pixmap(c, screen->root_depth, pixmap, connection.root(), 1600, 1000);
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, pixmap, 0, nullptr);
        // The server's usual 24-bit format: blue, green, red and a spare byte. Strips keep each request small.
        std::vector<std::uint8_t> strip;
        constexpr int rows = 32;
        for (int top = 0; top < image.height; top += rows) {
            const int height = std::min(rows, image.height - top);
            strip.assign(image.pixel(0, top), image.pixel(0, top) + std::size_t(height) * 1600 * 4);
            for (std::size_t i = 0; i < strip.size(); i += 4)
                std::swap(strip[i], strip[i + 2]);
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, 1600, std::uint16_t(height), 0, std::int16_t(top), 0,
                          screen->root_depth, std::uint32_t(strip.size()), strip.data());
        }
        xcb_free_gc(c, gc);
        return pixmap;
    }

    bool isFront()
    {
        const auto front = windows.frontWindow();
        return front && front->window == window;
    }
};

std::unique_ptr<Desktop>& sharedDesktop()
{
    static std::unique_ptr<Desktop> desktop = [] {
        return std::getenv("DISPLAY") ? std::make_unique<Desktop>() : nullptr;
    }();
    return desktop;
}

Desktop* desktopOrSkip(benchmark::State& state)
{
    Desktop* desktop = sharedDesktop().get();
    if (!desktop)
        state.SkipWithError("needs an X display: run inside scripts/desktop-session");
    return desktop;
}

// CPU time and page faults as getrusage reports them.
struct Usage {
    double cpuMilliseconds = 0;
    double pageFaults = 0;

    static Usage of(const rusage& usage)
    {
        const auto milliseconds = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
        return {milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime),
                static_cast<double>(usage.ru_minflt + usage.ru_majflt)};
    }
    static Usage ofThisProcess()
    {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return of(usage);
    }

    Usage& operator+=(const Usage& other)
    {
        cpuMilliseconds += other.cpuMilliseconds;
        pageFaults += other.pageFaults;
        return *this;
    }
    Usage operator-(const Usage& other) const
    {
        return {cpuMilliseconds - other.cpuMilliseconds, pageFaults - other.pageFaults};
    }
};

void report(benchmark::State& state, const Usage& total)
{
    state.counters["CPU ms"] = benchmark::Counter(total.cpuMilliseconds, benchmark::Counter::kAvgIterations);
    state.counters["faults"] = benchmark::Counter(total.pageFaults, benchmark::Counter::kAvgIterations);
}

// The whole capture into a database file, one second apart so that every image gets its plain name.
void capture(benchmark::State& state, bool windowOnly, ScreenshotScope expected)
{
    Desktop* desktop = desktopOrSkip(state);
    if (!desktop)
        return;
    TemporaryFolder folder;
    TestClock clock(instantFromEpochSeconds(1'772'870'703));
    ScreenCapturer capturer(folder.path(), ScreenshotStore(AppDatabase::open(folder.path())), desktop->windows,
                            desktop->grabber, clock, std::string(AppIdentity::quillmereBundleId));
    const TimeZone zone = TimeZone::current();
    const Usage before = Usage::ofThisProcess();
    for (auto _ : state) {
        clock.advance(1);
        const auto shot = capturer.capture(maxEdge, windowOnly, std::nullopt, zone);
        if (!shot || shot->scope != expected) {
            state.SkipWithError("the capture did not take what was expected");
            return;
        }
    }
    report(state, Usage::ofThisProcess() - before);
    state.counters["shared memory"] = desktop->grabber.usesSharedMemory() ? 1 : 0;
}

void captureDisplay(benchmark::State& state)
{
    capture(state, false, ScreenshotScope::display);
}

void captureWindow(benchmark::State& state)
{
    capture(state, true, ScreenshotScope::window);
}

// Another program's screenshot of the whole display as a JPEG of quality 70, for comparison: the
// figures of interest are the child's CPU milliseconds and page faults per capture.
void scrotDisplay(benchmark::State& state)
{
    if (!desktopOrSkip(state))
        return;
    TemporaryFolder folder;
    const std::string file = (folder.path() / "screen.jpg").string();
    std::vector<std::string> words{"scrot", "--silent", "--overwrite", "--quality", "70", file};
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    Usage total;
    for (auto _ : state) {
        pid_t child = 0;
        if (::posix_spawnp(&child, "scrot", nullptr, nullptr, arguments.data(), environ) != 0) {
            state.SkipWithError("scrot is not installed");
            return;
        }
        int status = 0;
        rusage usage{};
        if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("scrot failed");
            return;
        }
        total += Usage::of(usage);
    }
    report(state, total);
}

void grabDisplay(benchmark::State& state, X11ScreenGrabber::Transfer transfer)
{
    Desktop* desktop = desktopOrSkip(state);
    if (!desktop)
        return;
    X11ScreenGrabber grabber(desktop->connection, transfer);
    for (auto _ : state)
        benchmark::DoNotOptimize(grabber.grab({0, 0, 1920, 1080}));
}

void grabDisplaySharedMemory(benchmark::State& state)
{
    grabDisplay(state, X11ScreenGrabber::Transfer::sharedMemoryWhenAvailable);
}

void grabDisplayPlain(benchmark::State& state)
{
    grabDisplay(state, X11ScreenGrabber::Transfer::plain);
}

// The screen read and scaled down as a capture does it, straight from the grabber's pixels, beside a
// full-size copy first and its downscale.
void readAndDownscaleDisplay(benchmark::State& state)
{
    Desktop* desktop = desktopOrSkip(state);
    if (!desktop)
        return;
    X11ScreenGrabber grabber(desktop->connection);
    const auto size = ScreenCapturer::targetSize({1920, 1080}, maxEdge);
    for (auto _ : state)
        grabber.read({0, 0, 1920, 1080}, [&](const ScreenGrabber::Pixels& pixels) {
            benchmark::DoNotOptimize(Downscaler::downscale(pixels, size.width, size.height, {}));
        });
}

void grabThenDownscaleDisplay(benchmark::State& state)
{
    Desktop* desktop = desktopOrSkip(state);
    if (!desktop)
        return;
    X11ScreenGrabber grabber(desktop->connection);
    const auto size = ScreenCapturer::targetSize({1920, 1080}, maxEdge);
    for (auto _ : state)
        benchmark::DoNotOptimize(Downscaler::downscale(grabber.grab({0, 0, 1920, 1080}), size.width, size.height));
}

void downscaleDisplay(benchmark::State& state)
{
    const Bitmap image = documentImage(1920, 1080);
    const auto size = ScreenCapturer::targetSize({image.width, image.height}, maxEdge);
    for (auto _ : state)
        benchmark::DoNotOptimize(Downscaler::downscale(image, size.width, size.height));
}

void encodeDisplay(benchmark::State& state)
{
    const Bitmap image = Downscaler::downscale(documentImage(1920, 1080), 1500, 844);
    for (auto _ : state)
        benchmark::DoNotOptimize(JpegEncoder::encode(image, ScreenCapturer::jpegQuality));
}

void configure(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(9)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(captureDisplay)->Apply(configure);
BENCHMARK(captureWindow)->Apply(configure);
BENCHMARK(scrotDisplay)->Apply(configure)->UseRealTime();
BENCHMARK(grabDisplaySharedMemory)->Apply(configure);
BENCHMARK(grabDisplayPlain)->Apply(configure);
BENCHMARK(readAndDownscaleDisplay)->Apply(configure);
BENCHMARK(grabThenDownscaleDisplay)->Apply(configure);
BENCHMARK(downscaleDisplay)->Apply(configure);
BENCHMARK(encodeDisplay)->Apply(configure);

BENCHMARK_MAIN();
