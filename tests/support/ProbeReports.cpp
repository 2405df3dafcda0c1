#include "tests/support/ProbeReports.h"

#include <algorithm>

namespace quillmere::test {

void ProbeReports::add(const ForegroundState& state, Instant at)
{
    {
        std::lock_guard lock(m_mutex);
        m_reports.push_back({state, at});
    }
    m_changed.notify_all();
}

bool ProbeReports::waitFor(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_reports.size() >= count; });
}

bool ProbeReports::waitFor(const std::function<bool(const ForegroundState&)>& condition, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
        return std::any_of(m_reports.begin(), m_reports.end(), [&](const Report& report) { return condition(report.state); });
    });
}

std::vector<ProbeReports::Report> ProbeReports::all() const
{
    std::lock_guard lock(m_mutex);
    return m_reports;
}

ProbeReports::Report ProbeReports::last() const
{
    std::lock_guard lock(m_mutex);
    return m_reports.back();
}

} // namespace quillmere::test
