#pragma once

#include "core/base/AppClock.h"
#include "core/base/TimeZone.h"
#include "core/capture/Screenshot.h"
#include "core/capture/ScreenshotStore.h"
#include "core/platform/ScreenGrabber.h"
#include "core/platform/WindowSystem.h"
#include "core/tracking/ForegroundState.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace quillmere {

// Takes one screenshot on request, of the frontmost application's front window or of the display that
// shows most of its focused window, with this application's windows painted over (OwnWindowMask).
// The image is scaled down to a longest side, written as a JPEG under the day folder of its capture
// (ScreenshotFiles) and inserted into the screenshot store, which queues it for analysis.
// Keeps no state between captures but its stop: periodic and marked captures may run at once, from any
// thread.
class ScreenCapturer {
public:
    struct Size {
        int width = 0;
        int height = 0;

        friend bool operator==(const Size&, const Size&) = default;
    };

    static constexpr double jpegQuality = 0.7;
    // A periodic window capture needs a window covering at least this share of its display.
    static constexpr double minWindowAreaFraction = 0.1;
    // The longest side the application asks for marked moments.
    static constexpr int markedMaxEdge = 2500;

    // Image paths are relative to `dataDirectory`. `ownBundleId` recognises this application in front;
    // its windows are found by this process's id. The window system, grabber and clock outlive the capturer.
    ScreenCapturer(std::filesystem::path dataDirectory, ScreenshotStore store, WindowSystem& windows,
                   ScreenGrabber& grabber, const AppClock& clock, std::optional<std::string> ownBundleId);

    // A periodic capture: the front window when `windowOnly`, this application is not in front and the
    // window covers a tenth of its display, else a display. `window` is recorded with the row as given;
    // `timeZone` names the day folder and gives the row's offset. `stillWanted`, when given, is asked
    // last, just before the screen is read: false reads and writes nothing. Returns the stored row as
    // read back (nothing when the read finds no row, `stillWanted` said no or the capturer was stopped
    // before the row was stored, which leaves no file). Fails with CaptureError,
    // the grabber's error, a file error (std::system_error, OwnFile::Refused for a folder that is a link)
    // or a database error; the image is removed only when no row was stored.
    std::optional<Screenshot> capture(int maxEdge, bool windowOnly, const std::optional<ForegroundState>& window,
                                      const TimeZone& timeZone, const std::function<bool()>& stillWanted = {});
    // The picture of a marked moment, into "marked": the front window whatever its size; with this
    // application in front the display as a periodic capture takes it, recorded without `window` (the
    // program in front is this one). Written to its file, without its row: the caller stores the row
    // (ScreenshotStore::insertOnce) when the database lets it; nothing, and no file, when the capturer was
    // stopped before the file was written. Fails as capture does, the database aside.
    std::optional<NewScreenshot> takeMarked(int maxEdge, const std::optional<ForegroundState>& window,
                                            const TimeZone& timeZone);

    // For the quit: a capture under way ends at its next look (before the screen is read, before and
    // while its picture shrinks, before its file is written, before its row is stored), leaving no file,
    // and later captures take nothing. Any thread.
    void stop();

    // The output size for a native size: the longest side at most `maxEdge` (below 1 counts as 1),
    // the aspect kept, sides rounded half away from zero and at least 1; never enlarged.
    static Size targetSize(Size native, int maxEdge);

private:
    struct Options;

    // Nothing when the options' check said no before the screen was read, or the capturer was stopped
    // before the file was written.
    std::optional<NewScreenshot> take(const Options& options, int maxEdge, const std::optional<ForegroundState>& window,
                                      const TimeZone& timeZone);
    // Inserts the row; the image is removed when it cannot be stored.
    std::optional<Screenshot> store(const NewScreenshot& row);

    const std::filesystem::path m_dataDirectory;
    ScreenshotStore m_store;
    WindowSystem& m_windows;
    ScreenGrabber& m_grabber;
    const AppClock& m_clock;
    const std::optional<std::string> m_ownBundleId;
    std::stop_source m_stop;
};

} // namespace quillmere
