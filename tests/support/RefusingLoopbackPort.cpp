#include "tests/support/RefusingLoopbackPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace quillmere::test {

RefusingLoopbackPort::RefusingLoopbackPort()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        throw std::system_error(errno, std::generic_category(), "socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const int saved = errno;
        ::close(m_socket);
        throw std::system_error(saved, std::generic_category(), "bind");
    }
    m_port = ntohs(address.sin_port);
}

RefusingLoopbackPort::~RefusingLoopbackPort()
{
    ::close(m_socket);
}

std::string RefusingLoopbackPort::baseURL() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

} // namespace quillmere::test
