#pragma once

#include "core/platform/NetworkPathMonitor.h"

#include <thread>

namespace quillmere {

// The network path on rtnetlink: satisfied while a usable default route (IPv4 or IPv6, main table,
// unicast, its next hop not down) exists. A thread of its own listens to link and route changes and
// dumps the routes again after each, reporting the state at start and whenever it changes. A monitor
// that cannot open its sockets logs why and reports nothing.
class NetlinkPathMonitor final : public NetworkPathMonitor {
public:
    NetlinkPathMonitor() = default;
    ~NetlinkPathMonitor() override;
    NetlinkPathMonitor(const NetlinkPathMonitor&) = delete;
    NetlinkPathMonitor& operator=(const NetlinkPathMonitor&) = delete;

    // Opens the sockets in the calling thread's network namespace.
    void start(Handler handler) override;
    void stop() override;

private:
    int m_wakeFd = -1; // written by `stop` to end the thread's wait
    std::jthread m_thread;
};

} // namespace quillmere
