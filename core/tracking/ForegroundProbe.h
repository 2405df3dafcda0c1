#pragma once

#include "core/base/AppClock.h"
#include "core/base/MainLoop.h"
#include "core/base/Subscription.h"
#include "core/base/Time.h"
#include "core/platform/BrowserUrlReader.h"
#include "core/platform/WindowSystem.h"
#include "core/tracking/ForegroundState.h"
#include "core/tracking/ProbeWorker.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace quillmere {

// Finds out what is in front of the user: the application, its window's title and, for a supported browser,
// the page's URL. It probes when another window becomes active, when the active window's title changes,
// and once a second; every probe is reported to the handler, changed or not. A moment without an active
// window (window managers clear it between two windows) reports nothing and is no change of application.
// start, stop and probe run on the main thread; the handler is called on the worker's thread.
class ForegroundProbe {
public:
    using Handler = std::function<void(const ForegroundState&, Instant)>;
    static constexpr Seconds pollInterval{1.0};

    // `ownBundleId` is this application's: its states are reported but never become the latest foreign state.
    ForegroundProbe(MainLoop& mainLoop, WindowSystem& windows, BrowserUrlReader& urls, const AppClock& clock,
                    std::string ownBundleId, Handler handler);
    ~ForegroundProbe();
    ForegroundProbe(const ForegroundProbe&) = delete;
    ForegroundProbe& operator=(const ForegroundProbe&) = delete;

    // Observes activations, starts the poll and probes once now. Only on a new or stopped probe.
    void start();
    // Ends observing and polling; reads already running or waiting in the worker still report.
    void stop();
    // Hands what is in front now to the worker.
    void probe();

    // The latest reported state of an application other than this one (what screenshots are filed under).
    // Any thread.
    std::optional<ForegroundState> latestForeignState() const;

private:
    void observeWindow(WindowSystem::WindowId window);
    void stopObservingWindow();
    void report(const ForegroundState& state, Instant at);

    MainLoop& m_mainLoop;
    WindowSystem& m_windows;
    const AppClock& m_clock;
    const std::string m_ownBundleId;
    const Handler m_handler;

    Subscription m_activation;
    Subscription m_windowObservation;
    std::optional<WindowSystem::WindowId> m_observedWindow; // set even when the window could not be watched
    Subscription m_pollTimer;

    mutable std::mutex m_latestMutex;
    std::optional<ForegroundState> m_latestForeign;

    ProbeWorker m_worker; // last: its thread ends before the members its reports touch
};

} // namespace quillmere
