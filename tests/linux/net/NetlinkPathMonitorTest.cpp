#include "linux/net/NetlinkPathMonitor.h"
#include "tests/support/Polling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

using namespace quillmere;
using ::testing::ElementsAre;

namespace {

// The reports of a monitor, which arrive on its own thread.
class Reports {
public:
    NetworkPathMonitor::Handler handler()
    {
        return [this](bool satisfied) {
            std::lock_guard lock(m_mutex);
            m_reports.push_back(satisfied);
        };
    }
    std::vector<bool> all() const
    {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }
    bool waitForCount(std::size_t count) const
    {
        return test::waitUntil([&] { return all().size() == count; });
    }

private:
    mutable std::mutex m_mutex;
    std::vector<bool> m_reports;
};

// What iproute2 says: a default route of the main table (an unreachable one is listed as "unreachable
// default") whose next hop is not down.
bool ipListsADefaultRoute()
{
    FILE* listing = ::popen("ip -4 route show default table main; ip -6 route show default table main", "r");
    if (!listing)
        return false;
    bool found = false;
    char line[512];
    while (std::fgets(line, sizeof line, listing)) {
        const std::string text(line);
        found = found || (text.starts_with("default ") && text.find("linkdown") == std::string::npos
                          && text.find("dead") == std::string::npos);
    }
    ::pclose(listing);
    return found;
}

void run(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

} // namespace

TEST(NetlinkPathMonitor, reportsWhetherThisMachineHasADefaultRoute)
{
    Reports reports;
    NetlinkPathMonitor monitor;

    monitor.start(reports.handler());

    ASSERT_TRUE(reports.waitForCount(1));
    EXPECT_EQ(reports.all().front(), ipListsADefaultRoute());
    monitor.stop();
}

TEST(NetlinkPathMonitor, followsDefaultRoutesComingAndGoingInANetworkNamespaceOfItsOwn)
{
    Reports reports;
    int unshareError = 0;
    // Only this thread, and the monitor and commands it starts, enter the new namespace, which
    // vanishes with them; the machine's own network is never touched.
    std::thread inside([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            unshareError = errno;
            return;
        }
        NetlinkPathMonitor monitor;
        monitor.start(reports.handler());
        ASSERT_TRUE(reports.waitForCount(1)) << "the state at start";
        // None of these is a usable default route of the main table.
        run("ip link set lo up");
        run("ip route add unreachable default");
        run("ip route add default dev lo table 100");

        run("ip route add default dev lo metric 10");
        ASSERT_TRUE(reports.waitForCount(2));
        run("ip route del default dev lo metric 10");
        ASSERT_TRUE(reports.waitForCount(3));
        run("ip -6 route add default dev lo");
        ASSERT_TRUE(reports.waitForCount(4));
        run("ip link set lo down");
        ASSERT_TRUE(reports.waitForCount(5));
        monitor.stop();
    });
    inside.join();
    if (unshareError != 0)
        GTEST_SKIP() << "no network namespace of our own: " << std::strerror(unshareError);

    EXPECT_THAT(reports.all(), ElementsAre(false, true, false, true, false));
}

TEST(NetlinkPathMonitor, reportsNothingOnceStopped)
{
    Reports reports;
    NetlinkPathMonitor monitor;
    monitor.start(reports.handler());
    ASSERT_TRUE(reports.waitForCount(1));

    monitor.stop();
    monitor.stop();
    monitor.start(reports.handler());

    EXPECT_TRUE(reports.waitForCount(2)) << "a new start reports the state again";
}
