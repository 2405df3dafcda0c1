#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace quillmere::test {

// A program a desktop test starts; it is stopped by its pid (or its own process group) when the test ends.
class ChildProcess {
public:
    // `environment` entries ("NAME=value") are added to ours, replacing a variable of the same name.
    // With `ownGroup` the program and everything it starts form a process group that is stopped as one.
    explicit ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                          bool ownGroup = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // SIGTERM, then SIGKILL after a few seconds; waits for the exit.
    void stop();
    // Waits for the exit and returns the exit status (-1 when it was killed by a signal).
    int wait();

private:
    pid_t m_pid = -1;
    bool m_ownGroup = false;
};

} // namespace quillmere::test
