#include "core/capture/ScreenCapturer.h"

#include "core/capture/CaptureError.h"
#include "core/capture/CaptureTarget.h"
#include "core/capture/Downscaler.h"
#include "core/capture/JpegEncoder.h"
#include "core/capture/OwnWindowMask.h"
#include "core/capture/ScreenshotFiles.h"
#include "core/capture/WindowSelector.h"
#include "core/tracking/DisplaySelector.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string_view>

namespace quillmere {

struct ScreenCapturer::Options {
    ScreenshotKind kind;
    std::string_view folder;
    bool windowOnly;
    std::optional<double> minAreaFraction;
    // Asked just before the screen is read; none: always wanted.
    const std::function<bool()>* stillWanted = nullptr;
};

namespace {

// What one capture reads and where it came from.
struct Shot {
    ScreenGrabber::Area area;
    ScreenshotScope scope = ScreenshotScope::display;
    std::uint32_t displayId = 0;
};

// The whole pixels of a rectangle of root coordinates; empty when it has none (or a side is not a number).
ScreenGrabber::Area pixelArea(const Rect& rect)
{
    const double left = std::ceil(rect.x);
    const double top = std::ceil(rect.y);
    const double right = std::floor(rect.maxX());
    const double bottom = std::floor(rect.maxY());
    if (!(right > left && bottom > top))
        return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

// The part of the window on its monitor: X refuses to read a window that reaches beyond the screen.
std::optional<Shot> windowShot(const CaptureTarget& target, const std::vector<WindowInfo>& windows,
                               const std::vector<Screen>& screens)
{
    const auto window = std::find_if(windows.begin(), windows.end(),
                                     [&](const WindowInfo& w) { return w.id == target.window; });
    const auto screen =
        std::find_if(screens.begin(), screens.end(), [&](const Screen& s) { return s.id == target.display; });
    if (window == windows.end() || screen == screens.end())
        return std::nullopt;
    const Rect& frame = screen->frame;
    const double left = std::max(window->bounds.x, frame.x);
    const double top = std::max(window->bounds.y, frame.y);
    const Rect visible{left, top, std::min(window->bounds.maxX(), frame.maxX()) - left,
                       std::min(window->bounds.maxY(), frame.maxY()) - top};
    const ScreenGrabber::Area area = pixelArea(visible);
    if (area.width == 0)
        return std::nullopt;
    return Shot{area, ScreenshotScope::window, target.display};
}

} // namespace

ScreenCapturer::ScreenCapturer(std::filesystem::path dataDirectory, ScreenshotStore store, WindowSystem& windows,
                               ScreenGrabber& grabber, const AppClock& clock, std::optional<std::string> ownBundleId)
    : m_dataDirectory(std::move(dataDirectory))
    , m_store(std::move(store))
    , m_windows(windows)
    , m_grabber(grabber)
    , m_clock(clock)
    , m_ownBundleId(std::move(ownBundleId))
{
}

std::optional<Screenshot> ScreenCapturer::capture(int maxEdge, bool windowOnly,
                                                  const std::optional<ForegroundState>& window,
                                                  const TimeZone& timeZone, const std::function<bool()>& stillWanted)
{
    const Options options{ScreenshotKind::periodic, ScreenshotFiles::folder, windowOnly, minWindowAreaFraction,
                          stillWanted ? &stillWanted : nullptr};
    const std::optional<NewScreenshot> row = take(options, maxEdge, window, timeZone);
    if (!row)
        return std::nullopt;
    // Stopped as its file was written: no row, and the file goes.
    if (m_stop.stop_requested()) {
        std::error_code ignored;
        std::filesystem::remove(m_dataDirectory / row->path, ignored);
        return std::nullopt;
    }
    return store(*row);
}

std::optional<NewScreenshot> ScreenCapturer::takeMarked(int maxEdge, const std::optional<ForegroundState>& window,
                                                        const TimeZone& timeZone)
{
    // Without a check, the picture is taken unless the capturer stops.
    const Options options{ScreenshotKind::marked, ScreenshotFiles::markedFolder, true, std::nullopt, nullptr};
    return take(options, maxEdge, window, timeZone);
}

void ScreenCapturer::stop()
{
    m_stop.request_stop();
}

ScreenCapturer::Size ScreenCapturer::targetSize(Size native, int maxEdge)
{
    const std::int64_t width = std::max(native.width, 1);
    const std::int64_t height = std::max(native.height, 1);
    const std::int64_t edge = std::max(maxEdge, 1);
    const std::int64_t longEdge = std::max(width, height);
    if (longEdge <= edge)
        return {static_cast<int>(width), static_cast<int>(height)};
    // side × edge / longEdge, rounded half away from zero, in whole numbers.
    const auto scaled = [&](std::int64_t side) {
        return static_cast<int>(std::max<std::int64_t>((2 * side * edge + longEdge) / (2 * longEdge), 1));
    };
    return {scaled(width), scaled(height)};
}

std::optional<NewScreenshot> ScreenCapturer::take(const Options& options, int maxEdge,
                                                  const std::optional<ForegroundState>& window, const TimeZone& timeZone)
{
    const Instant takenAt = m_clock.now();

    const auto front = m_windows.frontWindow();
    // With this application in front no window is taken: the display is, with ours painted over.
    const bool selfInFront = m_ownBundleId && front && front->app && front->app->bundleId == *m_ownBundleId;
    const std::vector<Screen> screens = m_windows.screens();
    // Read even for a display capture: this application's windows are painted over in every image.
    const std::vector<WindowInfo> onScreen = m_windows.onScreenWindows();

    std::optional<WindowInfo> frontWindow;
    if (options.windowOnly && !selfInFront && front && front->pid != 0)
        frontWindow = WindowSelector::frontmost(front->pid, onScreen);
    const CaptureTarget target =
        CaptureTarget::choose(options.windowOnly, selfInFront, frontWindow, screens, options.minAreaFraction);

    std::optional<Shot> shot;
    if (target.kind == CaptureTarget::Kind::window)
        shot = windowShot(target, onScreen, screens);
    if (!shot) {
        const std::uint32_t chosen = DisplaySelector::select(front ? m_windows.windowFrame(front->window) : std::nullopt,
                                                             screens, DisplaySelector::mainDisplay(screens));
        auto screen = std::find_if(screens.begin(), screens.end(), [&](const Screen& s) { return s.id == chosen; });
        if (screen == screens.end())
            screen = screens.begin();
        const ScreenGrabber::Area area = screen == screens.end() ? ScreenGrabber::Area{} : pixelArea(screen->frame);
        if (area.width == 0)
            throw CaptureError(CaptureError::Kind::noDisplay);
        shot = Shot{area, ScreenshotScope::display, screen->id};
    }

    // The last step before the screen is read: whatever was chosen above, nothing is read once the
    // capture is no longer wanted.
    const std::stop_token stop = m_stop.get_token();
    if (stop.stop_requested() || (options.stillWanted && !(*options.stillWanted)()))
        return std::nullopt;
    // This application's windows are painted over as the downscale reads the grabber's pixels: the
    // full-size image is never copied out whole.
    Size size;
    std::optional<Bitmap> image;
    m_grabber.read(shot->area, [&](const ScreenGrabber::Pixels& pixels) {
        // A stop that came while the screen was read ends the capture before the shrink, and the shrink
        // looks again as it goes.
        if (stop.stop_requested())
            return;
        const std::vector<OwnWindowMask::Span> grey =
            OwnWindowMask::spans(pixels.width, pixels.height, shot->area.x, shot->area.y, onScreen,
                                 static_cast<std::int32_t>(::getpid()));
        size = targetSize({pixels.width, pixels.height}, maxEdge);
        image = Downscaler::downscale(pixels, size.width, size.height, grey, stop);
    });
    if (!image)
        return std::nullopt;
    const std::string jpeg = JpegEncoder::encode(*image, jpegQuality);
    if (stop.stop_requested())
        return std::nullopt;
    const std::string path = ScreenshotFiles::write(jpeg, takenAt, timeZone, m_dataDirectory, options.folder);

    const NewScreenshot row{
        .takenAt = takenAt,
        .tzOffset = timeZone.offsetSeconds(takenAt),
        .displayId = shot->displayId,
        .path = path,
        .width = size.width,
        .height = size.height,
        // A moment marked over this application's window is not another program's.
        .window = options.kind == ScreenshotKind::marked && selfInFront ? std::nullopt : window,
        .kind = options.kind,
        .scope = shot->scope,
    };
    return row;
}

std::optional<Screenshot> ScreenCapturer::store(const NewScreenshot& row)
{
    std::int64_t id = 0;
    try {
        id = m_store.insert(row);
    } catch (...) {
        // Only an image without a row is orphaned; once the row exists it refers to the file.
        std::error_code ignored;
        std::filesystem::remove(m_dataDirectory / row.path, ignored);
        throw;
    }
    return m_store.get(id);
}

} // namespace quillmere
