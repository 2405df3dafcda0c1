#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quillmere::test {

// The recording program of tests/tools, run under a file name of the test's choice (the sound
// server names a stream's program by its executable's file name, so it is copied, not linked).
// Stopped by its pid when the object goes.
class FakeCall {
public:
    FakeCall(const std::filesystem::path& folder, const std::string& name, std::vector<std::string> arguments = {});
    ~FakeCall();
    FakeCall(const FakeCall&) = delete;
    FakeCall& operator=(const FakeCall&) = delete;

    pid_t pid() const { return m_pid; }
    // Waits for the program to say its stream is open; false after `patience` (tests/support/Polling.h).
    bool waitUntilReady();
    // Pauses a recording stream, or resumes a paused one.
    void toggleCork();
    void stop();

private:
    pid_t m_pid = 0;
    int m_output = -1;
};

} // namespace quillmere::test
