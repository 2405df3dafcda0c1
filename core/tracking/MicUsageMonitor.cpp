#include "core/tracking/MicUsageMonitor.h"

namespace quillmere {

MicUsageMonitor::MicUsageMonitor(std::set<std::string> bundleIds, const AudioInputProcesses& processes,
                                 MainLoop& loop)
    : m_bundleIds(std::move(bundleIds))
    , m_processes(processes)
    , m_loop(loop)
{
}

void MicUsageMonitor::start(std::function<void(bool micOn)> onSample)
{
    if (m_timer.isActive())
        return;
    // The timer holds what it needs, not the monitor; it is cancelled with the monitor.
    m_timer = m_loop.repeat(Seconds(1.0), [onSample = std::move(onSample), bundleIds = m_bundleIds,
                                           processes = &m_processes] {
        onSample(isInputRunning(*processes, bundleIds));
    });
}

void MicUsageMonitor::stop()
{
    m_timer.cancel();
}

bool MicUsageMonitor::isInputRunning(const AudioInputProcesses& processes, const std::set<std::string>& bundleIds)
{
    if (bundleIds.empty())
        return false;
    for (const AudioProcess& process : processes.processes()) {
        if (process.isRunningInput && !process.bundleId.empty() && bundleIds.contains(process.bundleId))
            return true;
    }
    return false;
}

const std::set<std::string>& teamsBundleIds()
{
    static const std::set<std::string> ids{"com.microsoft.teams2", "com.microsoft.teams2.modulehost"};
    return ids;
}

} // namespace quillmere
