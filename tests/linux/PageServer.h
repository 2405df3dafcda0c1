#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <thread>

namespace quillmere::test {

// A web server on 127.0.0.1 (a free port) that serves small HTML pages with the given titles, for browsers
// started by desktop tests. It stops when destroyed.
class PageServer {
public:
    // Path ("/alpha.html") → page title.
    explicit PageServer(std::map<std::string, std::string> pages);
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    std::string url(const std::string& path) const;

private:
    void serve(std::stop_token stop);
    void answer(int client) const;

    std::map<std::string, std::string> m_pages;
    int m_socket = -1;
    std::uint16_t m_port = 0;
    std::jthread m_thread;
};

} // namespace quillmere::test
