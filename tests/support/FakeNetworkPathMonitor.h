#pragma once

#include "core/platform/NetworkPathMonitor.h"

#include <mutex>

namespace quillmere::test {

// A network path that tests report; each report reaches the handler at once on the reporting
// thread, as the real monitor's reach it on its own thread.
class FakeNetworkPathMonitor final : public NetworkPathMonitor {
public:
    void start(Handler handler) override;
    void stop() override;

    // Dropped while not started, as a stopped monitor reports nothing.
    void report(bool satisfied);
    bool isStarted() const;

private:
    mutable std::mutex m_mutex;
    Handler m_handler;
};

} // namespace quillmere::test
