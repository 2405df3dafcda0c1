#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace quillmere::test {

namespace {

constexpr int readTimeoutMs = 5000;
constexpr int stallLimitMs = 10000;
constexpr std::size_t headerLimit = 64 * 1024;
constexpr std::size_t bodyLimit = 64 * 1024 * 1024;

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

std::string_view trimmedSpaces(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

void sendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

std::optional<std::string> LoopbackHttpServer::Request::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (equalIgnoringCase(key, name))
            return value;
    }
    return std::nullopt;
}

LoopbackHttpServer::Behaviour LoopbackHttpServer::answer(int status, std::string body,
                                                          std::vector<std::pair<std::string, std::string>> headers)
{
    return Behaviour{Behaviour::Kind::answer, status, std::move(body), std::move(headers)};
}

LoopbackHttpServer::Behaviour LoopbackHttpServer::stall()
{
    return Behaviour{Behaviour::Kind::stall, 0, {}, {}};
}

LoopbackHttpServer::Behaviour LoopbackHttpServer::closeWithoutReply()
{
    return Behaviour{Behaviour::Kind::close, 0, {}, {}};
}

LoopbackHttpServer::Behaviour LoopbackHttpServer::raw(std::string bytes)
{
    return Behaviour{Behaviour::Kind::raw, 0, std::move(bytes), {}};
}

LoopbackHttpServer::LoopbackHttpServer()
    : m_behaviour(answer(200, "{}"))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        fail("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 8) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const int saved = errno;
        ::close(m_listener);
        errno = saved;
        fail("loopback listener");
    }
    m_port = ntohs(address.sin_port);
    if (::pipe2(m_wake, O_CLOEXEC) != 0) {
        ::close(m_listener);
        fail("pipe");
    }
    m_thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    const char stop = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &stop, 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void LoopbackHttpServer::respond(Behaviour behaviour)
{
    std::lock_guard lock(m_mutex);
    m_behaviour = std::move(behaviour);
}

std::string LoopbackHttpServer::baseURL() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// True when `fd` has data (or end of file) within the time limit; false on time-out or stop.
bool LoopbackHttpServer::waitReadable(int fd, int timeoutMs) const
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && fds[1].revents == 0 && fds[0].revents != 0;
    }
}

void LoopbackHttpServer::serve()
{
    while (waitReadable(m_listener, -1)) {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        handle(connection);
        ::close(connection);
    }
}

void LoopbackHttpServer::handle(int connection)
{
    std::optional<Request> request = readRequest(connection);
    if (!request)
        return;
    Behaviour behaviour;
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(*request));
        behaviour = m_behaviour;
    }
    switch (behaviour.kind) {
    case Behaviour::Kind::answer: {
        std::string head = "HTTP/1.1 " + std::to_string(behaviour.status) + " Scripted\r\n";
        head += "Content-Length: " + std::to_string(behaviour.body.size()) + "\r\n";
        head += "Connection: close\r\n";
        for (const auto& [name, value] : behaviour.headers)
            head += name + ": " + value + "\r\n";
        sendAll(connection, head + "\r\n" + behaviour.body);
        break;
    }
    case Behaviour::Kind::stall: {
        // Until the client hangs up (readable at end of file), the server stops, or the limit passes.
        char ignored[256];
        while (waitReadable(connection, stallLimitMs) && ::recv(connection, ignored, sizeof ignored, 0) > 0) {
        }
        break;
    }
    case Behaviour::Kind::close:
        break;
    case Behaviour::Kind::raw:
        sendAll(connection, behaviour.body);
        break;
    }
    ::shutdown(connection, SHUT_RDWR);
}

std::optional<LoopbackHttpServer::Request> LoopbackHttpServer::readRequest(int connection)
{
    std::string data;
    std::size_t headerEnd = std::string::npos;
    char buffer[16384];
    const auto readMore = [&]() {
        if (!waitReadable(connection, readTimeoutMs))
            return false;
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        data.append(buffer, static_cast<std::size_t>(n));
        return true;
    };
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > headerLimit || !readMore())
            return std::nullopt;
    }

    Request request;
    std::string_view head(data.data(), headerEnd);
    const auto lineEnd = std::min(head.find("\r\n"), head.size());
    const std::string_view requestLine = head.substr(0, lineEnd);
    const auto firstSpace = requestLine.find(' ');
    const auto secondSpace = requestLine.find(' ', firstSpace + 1);
    if (firstSpace == std::string_view::npos || secondSpace == std::string_view::npos)
        return std::nullopt;
    request.method = requestLine.substr(0, firstSpace);
    request.target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    for (std::string_view rest = head.substr(lineEnd); !rest.empty();) {
        rest.remove_prefix(std::min<std::size_t>(2, rest.size()));
        const auto end = std::min(rest.find("\r\n"), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        request.headers.emplace_back(line.substr(0, colon), trimmedSpaces(line.substr(colon + 1)));
    }

    std::size_t length = 0;
    if (const auto value = request.header("Content-Length")) {
        const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), length);
        if (error != std::errc() || end != value->data() + value->size())
            return std::nullopt;
    }
    if (length > bodyLimit)
        return std::nullopt;
    const std::size_t bodyStart = headerEnd + 4;
    while (data.size() - bodyStart < length) {
        if (!readMore())
            return std::nullopt;
    }
    request.body = data.substr(bodyStart, length);
    return request;
}

} // namespace quillmere::test
