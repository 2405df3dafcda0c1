#include "core/tracking/ForegroundProbe.h"

namespace quillmere {

ForegroundProbe::ForegroundProbe(MainLoop& mainLoop, WindowSystem& windows, BrowserUrlReader& urls,
                                 const AppClock& clock, std::string ownBundleId, Handler handler)
    : m_mainLoop(mainLoop)
    , m_windows(windows)
    , m_clock(clock)
    , m_ownBundleId(std::move(ownBundleId))
    , m_handler(std::move(handler))
    , m_worker(windows, urls)
{
}

ForegroundProbe::~ForegroundProbe()
{
    stop();
}

void ForegroundProbe::start()
{
    m_activation = m_windows.observeActivation([this] { probe(); });
    m_pollTimer = m_mainLoop.repeat(pollInterval, [this] { probe(); });
    probe();
}

void ForegroundProbe::stop()
{
    m_activation.cancel();
    m_pollTimer.cancel();
    stopObservingWindow();
}

void ForegroundProbe::probe()
{
    const std::optional<WindowSystem::FrontWindow> front = m_windows.frontWindow();
    if (!front)
        return;
    if (m_observedWindow != front->window)
        observeWindow(front->window);

    AppSnapshot snapshot{front->pid, front->window, {}, {}};
    if (front->app) {
        snapshot.bundleId = front->app->bundleId;
        snapshot.name = front->app->name.empty() ? front->app->bundleId : front->app->name;
    } else {
        snapshot.bundleId = "pid." + std::to_string(front->pid);
        snapshot.name = "Unknown";
    }
    m_worker.submit(std::move(snapshot), m_clock.now(),
                    [this](const ForegroundState& state, Instant at) { report(state, at); });
}

std::optional<ForegroundState> ForegroundProbe::latestForeignState() const
{
    std::lock_guard lock(m_latestMutex);
    return m_latestForeign;
}

void ForegroundProbe::observeWindow(WindowSystem::WindowId window)
{
    stopObservingWindow();
    m_observedWindow = window;
    m_windowObservation = m_windows.observeWindow(window, [this] { probe(); });
}

void ForegroundProbe::stopObservingWindow()
{
    m_windowObservation.cancel();
    m_observedWindow.reset();
}

void ForegroundProbe::report(const ForegroundState& state, Instant at)
{
    if (state.bundleId != m_ownBundleId) {
        std::lock_guard lock(m_latestMutex);
        m_latestForeign = state;
    }
    m_handler(state, at);
}

} // namespace quillmere
