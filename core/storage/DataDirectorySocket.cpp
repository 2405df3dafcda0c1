#include "core/storage/DataDirectorySocket.h"

#include "core/base/Sha256.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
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
    std::filesystem::path file; // empty when the folder has no usable socket path

    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

// The user's runtime folder when it is what it must be: a folder of this user that nobody else may
// enter. Anything else could let another user bind the name first and take the owner's messages.
std::optional<std::filesystem::path> privateRuntimeFolder()
{
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (!folder || folder[0] != '/')
        return std::nullopt;
    struct stat status {};
    if (::lstat(folder, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()
        || (status.st_mode & 0777) != 0700)
        return std::nullopt;
    return std::filesystem::path(folder);
}

// The socket file in the folder when its path fits a socket address; else a file in the user's
// runtime folder named by the hash of that path, which both ends compute alike. Nothing when neither
// fits.
std::optional<Address> addressOf(const std::filesystem::path& dataDirectory)
{
    std::filesystem::path path = dataDirectory / fileName;
    Address result;
    result.address.sun_family = AF_UNIX;
    if (path.string().size() >= sizeof result.address.sun_path) {
        const auto runtime = privateRuntimeFolder();
        if (!runtime)
            return std::nullopt;
        // 128 bits of the hash name the folder, and keep the name short enough for most runtime folders.
        const std::string hash = hexDigits(sha256(path.lexically_normal().string())).substr(0, 32);
        path = *runtime / ("quillmere-" + hash + ".socket");
        if (path.string().size() >= sizeof result.address.sun_path)
            return std::nullopt;
    }
    const std::string text = path.string();
    std::memcpy(result.address.sun_path, text.c_str(), text.size() + 1);
    result.length = sizeof result.address;
    result.file = std::move(path);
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
    const auto address = addressOf(dataDirectory);
    if (!address)
        return false;
    const int fd = datagramSocket();
    if (fd < 0)
        return false;
    const ssize_t sent = ::sendto(fd, message.data(), message.size(), MSG_NOSIGNAL, address->get(), address->length);
    ::close(fd);
    return sent == static_cast<ssize_t>(message.size());
}

Listener::Listener(const std::filesystem::path& dataDirectory)
{
    const auto address = addressOf(dataDirectory);
    if (!address)
        throw std::system_error(ENAMETOOLONG, std::generic_category(),
                                (dataDirectory / fileName).string() + " (and no private XDG_RUNTIME_DIR to use instead)");
    m_path = address->file;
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
    if (::bind(m_fd, address->get(), address->length) != 0) {
        const int error = errno;
        ::close(m_fd);
        throw std::system_error(error, std::generic_category(), (dataDirectory / fileName).string());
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
