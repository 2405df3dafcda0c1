#include "core/storage/DataDirectorySocket.h"

#include "core/base/Sha256.h"

#include <cerrno>
#include <cstddef>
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

struct Address {
    sockaddr_un address{};
    socklen_t length = 0;
    std::filesystem::path file; // empty for an abstract socket

    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

// The socket file in the folder when its path fits a socket address; else an abstract socket named
// by the hash of that path, which both ends compute alike.
Address addressOf(const std::filesystem::path& dataDirectory)
{
    Address result;
    result.address.sun_family = AF_UNIX;
    const std::string path = (dataDirectory / fileName).string();
    if (path.size() < sizeof result.address.sun_path) {
        std::memcpy(result.address.sun_path, path.c_str(), path.size() + 1);
        result.length = sizeof result.address;
        result.file = path;
        return result;
    }
    const std::string name = "quillmere-" + hexDigits(sha256((dataDirectory / fileName).lexically_normal().string()));
    // An abstract name starts with a zero byte and is as long as the address length says.
    std::memcpy(result.address.sun_path + 1, name.data(), name.size());
    result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return result;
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
    const Address address = addressOf(dataDirectory);
    const int fd = datagramSocket();
    if (fd < 0)
        return false;
    const ssize_t sent = ::sendto(fd, message.data(), message.size(), MSG_NOSIGNAL, address.get(), address.length);
    ::close(fd);
    return sent == static_cast<ssize_t>(message.size());
}

Listener::Listener(const std::filesystem::path& dataDirectory)
{
    const Address address = addressOf(dataDirectory);
    m_path = address.file;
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
    if (!m_path.empty())
        ::unlink(m_path.c_str());
    if (::bind(m_fd, address.get(), address.length) != 0) {
        const int error = errno;
        ::close(m_fd);
        throw std::system_error(error, std::generic_category(), (dataDirectory / fileName).string());
    }
    if (!m_path.empty())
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
    if (!m_path.empty())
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
