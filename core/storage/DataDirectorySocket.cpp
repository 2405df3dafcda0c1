#include "core/storage/DataDirectorySocket.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillmere::DataDirectorySocket {

namespace {

std::optional<sockaddr_un> addressOf(const std::filesystem::path& dataDirectory)
{
    const std::string path = (dataDirectory / fileName).string();
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

int datagramSocket()
{
    return ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

} // namespace

bool send(const std::filesystem::path& dataDirectory, std::string_view message)
{
    if (message.empty() || message.size() > maxMessageBytes)
        return false;
    const auto address = addressOf(dataDirectory);
    if (!address)
        return false;
    const int fd = datagramSocket();
    if (fd < 0)
        return false;
    const ssize_t sent = ::sendto(fd, message.data(), message.size(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    ::close(fd);
    return sent == static_cast<ssize_t>(message.size());
}

Listener::Listener(const std::filesystem::path& dataDirectory)
    : m_path(dataDirectory / fileName)
{
    const auto address = addressOf(dataDirectory);
    if (!address)
        throw std::system_error(ENAMETOOLONG, std::generic_category(), m_path.string());
    m_fd = datagramSocket();
    if (m_fd < 0)
        throw std::system_error(errno, std::generic_category(), "socket");
    const int on = 1;
    if (::setsockopt(m_fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
        const int error = errno;
        ::close(m_fd);
        throw std::system_error(error, std::generic_category(), "SO_PASSCRED");
    }
    // Only the holder of the folder's lock binds, so a socket file left there is an earlier run's.
    ::unlink(m_path.c_str());
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        const int error = errno;
        ::close(m_fd);
        throw std::system_error(error, std::generic_category(), m_path.string());
    }
    ::chmod(m_path.c_str(), 0600);
}

Listener::Listener(Listener&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
{
}

Listener::~Listener()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    ::unlink(m_path.c_str());
}

std::optional<std::string> Listener::receive()
{
    while (true) {
        char buffer[maxMessageBytes + 1];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        iovec part{buffer, sizeof buffer};
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        const ssize_t length = ::recvmsg(m_fd, &header, MSG_CMSG_CLOEXEC);
        if (length < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        const cmsghdr* credentials = CMSG_FIRSTHDR(&header);
        const bool fromThisUser = credentials && credentials->cmsg_level == SOL_SOCKET
            && credentials->cmsg_type == SCM_CREDENTIALS
            && reinterpret_cast<const ucred*>(CMSG_DATA(credentials))->uid == ::getuid();
        const bool whole = length > 0 && static_cast<std::size_t>(length) <= maxMessageBytes
            && !(header.msg_flags & MSG_TRUNC);
        if (fromThisUser && whole)
            return std::string(buffer, static_cast<std::size_t>(length));
    }
}

} // namespace quillmere::DataDirectorySocket
