#include "tests/linux/PageServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace quillmere::test {

PageServer::PageServer(std::map<std::string, std::string> pages)
    : m_pages(std::move(pages))
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_socket, 16) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    m_thread = std::jthread([this](std::stop_token stop) { serve(stop); });
}

PageServer::~PageServer()
{
    m_thread.request_stop();
    m_thread.join();
    ::close(m_socket);
}

std::string PageServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void PageServer::serve(std::stop_token stop)
{
    while (!stop.stop_requested()) {
        pollfd listening{m_socket, POLLIN, 0};
        if (::poll(&listening, 1, 100) <= 0)
            continue;
        const int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        answer(client);
        ::close(client);
    }
}

void PageServer::answer(int client) const
{
    std::string request;
    char buffer[2048];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        pollfd readable{client, POLLIN, 0};
        if (::poll(&readable, 1, 2000) <= 0)
            return;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    const auto pathStart = request.find(' ') + 1;
    const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    const auto page = m_pages.find(path);
    const std::string body = page == m_pages.end()
        ? std::string("not found")
        : "<!doctype html><html><head><title>" + page->second + "</title></head><body><h1>" + page->second
            + "</h1><p>A page for the desktop tests.</p></body></html>";
    const std::string response = std::string(page == m_pages.end() ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK")
        + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
    ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
}

} // namespace quillmere::test
