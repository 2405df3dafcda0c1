#pragma once

#include "core/base/MainLoop.h"
#include "core/base/Subscription.h"
#include "core/platform/AudioInputProcesses.h"

#include <functional>
#include <set>
#include <string>

namespace quillmere {

// Once a second, tells a callback whether any process of a set of applications records audio input.
// A main-thread monitor: it knows nothing of meetings and opens no audio itself.
class MicUsageMonitor {
public:
    // `processes` and `loop` outlive the monitor.
    MicUsageMonitor(std::set<std::string> bundleIds, const AudioInputProcesses& processes, MainLoop& loop);

    const std::set<std::string>& bundleIds() const { return m_bundleIds; }

    // Samples every second, first one second from now, calling `onSample` on the main thread.
    // Does nothing when already started (the first callback stays in force).
    void start(std::function<void(bool micOn)> onSample);
    // Stops sampling; a later start runs again with its new callback.
    void stop();

    // True when a process with one of `bundleIds` runs audio input now.
    static bool isInputRunning(const AudioInputProcesses& processes, const std::set<std::string>& bundleIds);

private:
    std::set<std::string> m_bundleIds;
    const AudioInputProcesses& m_processes;
    MainLoop& m_loop;
    Subscription m_timer;
};

// The Teams application and its module host process.
const std::set<std::string>& teamsBundleIds();

} // namespace quillmere
