#pragma once

#include <systemd/sd-bus.h>

#include <string>

namespace quillmere::test {

// Drives the desktop session's fake logind (tests/tools/fake-logind) through its test interface
// on the session's system bus; each call returns once the signal has been sent.
class FakeLogindClient {
public:
    FakeLogindClient();
    ~FakeLogindClient();
    FakeLogindClient(const FakeLogindClient&) = delete;
    FakeLogindClient& operator=(const FakeLogindClient&) = delete;

    void lock();
    void unlock();
    void setLockedHint(bool locked);
    void prepareForSleep(bool sleeping);
    // Session.Lock for another session of the machine.
    void lockSession(const std::string& id);

    // The connection the calls go out on, for a test that also plays another client of the bus.
    sd_bus* bus() const { return m_bus; }

private:
    void call(const char* method, const char* signature, ...);

    sd_bus* m_bus = nullptr;
};

} // namespace quillmere::test
