#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace quillmere::test {

// A small HTTP/1.1 server on 127.0.0.1 for tests of HTTP clients. It serves one connection at a
// time on its own thread, records every request it reads and does what it was told with it:
// answer with a status and body, stall without answering, close without answering, or send raw
// bytes. Every read and wait is bounded; the destructor stops it at once.
class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        // The value of the first header of that name (compared without case).
        std::optional<std::string> header(std::string_view name) const;
    };

    struct Behaviour {
        enum class Kind { answer, stall, close, raw };
        Kind kind = Kind::answer;
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
    };

    static Behaviour answer(int status, std::string body,
                            std::vector<std::pair<std::string, std::string>> headers = {});
    // Reads the request and then waits, without answering, until the client gives up.
    static Behaviour stall();
    // Reads the request and closes the connection without a byte of reply.
    static Behaviour closeWithoutReply();
    // Reads the request and sends these bytes as they are, then closes.
    static Behaviour raw(std::string bytes);

    // Listens on an unused port; answers 200 with "{}" until told otherwise.
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // What to do with every following request.
    void respond(Behaviour behaviour);

    int port() const { return m_port; }
    // "http://127.0.0.1:" and the port.
    std::string baseURL() const;
    std::vector<Request> requests() const;

private:
    void serve();
    void handle(int connection);
    std::optional<Request> readRequest(int connection);
    bool waitReadable(int fd, int timeoutMs) const;

    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    mutable std::mutex m_mutex;
    Behaviour m_behaviour;
    std::vector<Request> m_requests;
    std::thread m_thread;
};

} // namespace quillmere::test
