#include "tests/support/FakeNetworkPathMonitor.h"

namespace quillmere::test {

void FakeNetworkPathMonitor::start(Handler handler)
{
    std::lock_guard lock(m_mutex);
    if (!m_handler)
        m_handler = std::move(handler);
}

void FakeNetworkPathMonitor::stop()
{
    std::lock_guard lock(m_mutex);
    m_handler = nullptr;
}

void FakeNetworkPathMonitor::report(bool satisfied)
{
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        handler = m_handler;
    }
    if (handler)
        handler(satisfied);
}

bool FakeNetworkPathMonitor::isStarted() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<bool>(m_handler);
}

} // namespace quillmere::test
