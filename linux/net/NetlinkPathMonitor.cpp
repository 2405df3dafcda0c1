#include "linux/net/NetlinkPathMonitor.h"

#include "core/base/FileDescriptor.h"
#include "core/base/Log.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillmere {

namespace {

// A next hop the kernel keeps although it cannot carry traffic.
constexpr unsigned deadHop = RTNH_F_DEAD | RTNH_F_LINKDOWN;

// NLMSG_OK, with its comparison of the header's unsigned length and the signed bytes left written out.
bool holdsMessage(const nlmsghdr* header, int remaining)
{
    return remaining >= static_cast<int>(sizeof(nlmsghdr)) && header->nlmsg_len >= sizeof(nlmsghdr)
        && header->nlmsg_len <= static_cast<unsigned>(remaining);
}

[[noreturn]] void fail(int error, const std::string& what)
{
    throw std::system_error(error, std::generic_category(), what);
}

FileDescriptor routeSocket(std::uint32_t groups)
{
    FileDescriptor socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (socket.get() < 0)
        fail(errno, "opening a route socket");
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = groups;
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0)
        fail(errno, "listening to route changes");
    return socket;
}

bool anyNextHopUp(rtattr* multipath)
{
    auto* hop = static_cast<rtnexthop*>(RTA_DATA(multipath));
    int remaining = static_cast<int>(RTA_PAYLOAD(multipath));
    while (remaining >= static_cast<int>(sizeof(rtnexthop)) && RTNH_OK(hop, remaining)) {
        if ((hop->rtnh_flags & deadHop) == 0)
            return true;
        remaining -= static_cast<int>(RTNH_ALIGN(hop->rtnh_len));
        hop = RTNH_NEXT(hop);
    }
    return false;
}

// A route of the main table that sends everything else to a next hop that is up.
bool isUsableDefaultRoute(nlmsghdr* header)
{
    if (header->nlmsg_type != RTM_NEWROUTE || header->nlmsg_len < NLMSG_LENGTH(sizeof(rtmsg)))
        return false;
    auto* route = static_cast<rtmsg*>(NLMSG_DATA(header));
    if ((route->rtm_family != AF_INET && route->rtm_family != AF_INET6) || route->rtm_dst_len != 0
        || route->rtm_type != RTN_UNICAST)
        return false;
    std::uint32_t table = route->rtm_table;
    std::optional<bool> hopUp;
    int length = static_cast<int>(RTM_PAYLOAD(header));
    for (rtattr* attribute = RTM_RTA(route); RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length)) {
        if (attribute->rta_type == RTA_TABLE && RTA_PAYLOAD(attribute) >= sizeof table)
            std::memcpy(&table, RTA_DATA(attribute), sizeof table);
        else if (attribute->rta_type == RTA_MULTIPATH)
            hopUp = anyNextHopUp(attribute);
    }
    return table == RT_TABLE_MAIN && hopUp.value_or((route->rtm_flags & deadHop) == 0);
}

// Dumps every route of both families and looks for a usable default route.
bool hasDefaultRoute(int socket, std::uint32_t sequence)
{
    struct {
        nlmsghdr header;
        rtmsg route;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = sequence;
    request.route.rtm_family = AF_UNSPEC;
    if (::send(socket, &request, request.header.nlmsg_len, 0) < 0)
        fail(errno, "asking for routes");

    std::vector<std::uint32_t> buffer(16384); // 64 KiB, aligned for the headers
    bool found = false;
    for (;;) {
        const ssize_t received = ::recv(socket, buffer.data(), buffer.size() * sizeof buffer[0], 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            fail(received < 0 ? errno : ECONNRESET, "reading routes");
        int length = static_cast<int>(received);
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer.data()); holdsMessage(header, length);
             header = NLMSG_NEXT(header, length)) {
            if (header->nlmsg_seq != sequence)
                continue;
            if (header->nlmsg_type == NLMSG_DONE)
                return found;
            if (header->nlmsg_type == NLMSG_ERROR) {
                const int error = -static_cast<nlmsgerr*>(NLMSG_DATA(header))->error;
                if (error != 0)
                    fail(error, "reading routes");
                continue;
            }
            found = found || isUsableDefaultRoute(header);
        }
    }
}

// Reads away the change reports that woke the thread; their content does not matter, as the routes
// are read whole afterwards. An overrun (ENOBUFS) lost some, which the same read makes up for.
void discardPending(int socket)
{
    std::vector<std::uint32_t> buffer(2048);
    for (;;) {
        if (::recv(socket, buffer.data(), buffer.size() * sizeof buffer[0], MSG_DONTWAIT) < 0 && errno != EINTR
            && errno != ENOBUFS)
            return;
    }
}

void watch(const FileDescriptor& changes, const FileDescriptor& dumps, int wakeFd, const NetworkPathMonitor::Handler& handler)
{
    std::uint32_t sequence = 0;
    std::optional<bool> reported;
    const auto check = [&] {
        try {
            const bool satisfied = hasDefaultRoute(dumps.get(), ++sequence);
            if (reported != satisfied) {
                reported = satisfied;
                handler(satisfied);
            }
        } catch (const std::exception& error) {
            Log::failure("network path monitor", error);
        }
    };
    check();
    pollfd watched[] = {{changes.get(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            Log::failure("network path monitor",
                         std::system_error(errno, std::generic_category(), "waiting for route changes"));
            return;
        }
        if (watched[1].revents != 0)
            return;
        if (watched[0].revents != 0) {
            discardPending(changes.get());
            check();
        }
    }
}

} // namespace

NetlinkPathMonitor::~NetlinkPathMonitor()
{
    stop();
}

void NetlinkPathMonitor::start(Handler handler)
{
    if (m_thread.joinable())
        return;
    try {
        FileDescriptor changes = routeSocket(RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE);
        FileDescriptor dumps = routeSocket(0);
        FileDescriptor wake(::eventfd(0, EFD_CLOEXEC));
        if (wake.get() < 0)
            fail(errno, "creating an event descriptor");
        m_thread = std::jthread([changes = std::move(changes), dumps = std::move(dumps), wakeFd = wake.get(),
                                 handler = std::move(handler)] { watch(changes, dumps, wakeFd, handler); });
        m_wakeFd = wake.release();
    } catch (const std::exception& error) {
        Log::failure("network path monitor", error);
    }
}

void NetlinkPathMonitor::stop()
{
    if (!m_thread.joinable())
        return;
    const std::uint64_t one = 1;
    while (::write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
    m_thread.join();
    ::close(m_wakeFd);
    m_wakeFd = -1;
}

} // namespace quillmere
