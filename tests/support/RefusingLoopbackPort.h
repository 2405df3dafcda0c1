#pragma once

#include <string>

namespace quillmere::test {

// A port on 127.0.0.1 that refuses every connection while this object lives: the socket is bound,
// so no one else gets the port, but it never listens.
class RefusingLoopbackPort {
public:
    RefusingLoopbackPort();
    ~RefusingLoopbackPort();
    RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
    RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:" and the port.
    std::string baseURL() const;

private:
    int m_socket = -1;
    int m_port = 0;
};

} // namespace quillmere::test
