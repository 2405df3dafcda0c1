#pragma once

#include "core/base/Time.h"
#include "tests/support/Polling.h"

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quillmere::test {

// The built program started as a child of the test. Its standard error is a terminal of the test's
// own, so the lines it logs reach the test as well as the system log; they are read all along, so
// that a full terminal never stops the program. Killed by its pid when still running at the end.
class QuillmereProcess {
public:
    // `environment` entries ("NAME=value") replace ours of the same name.
    QuillmereProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);
    ~QuillmereProcess();
    QuillmereProcess(const QuillmereProcess&) = delete;
    QuillmereProcess& operator=(const QuillmereProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // Everything it wrote to standard error so far.
    std::string output() const;
    // How often the text occurs in the output so far.
    std::size_t timesLogged(std::string_view text) const;
    // Waits until the text occurs in the output; false after the timeout.
    bool waitForLine(std::string_view text, Seconds timeout = patience) const;
    void sendSignal(int number) const;
    // Waits for the end: the exit code, or 128 plus the signal that ended it; nothing after the timeout.
    std::optional<int> waitForExit(Seconds timeout = patience);
    bool hasExited();
    // How long the program's main thread has waited for a core since it began (its time in the run
    // queue, /proc/<pid>/schedstat), read as it ended once it has: the share of a stretch of its life
    // that a busy machine adds.
    std::chrono::nanoseconds queuedTime();

private:
    void readOutput(std::stop_token stop);
    void drain();

    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::chrono::nanoseconds m_queuedAtEnd{0};
    int m_terminal = -1; // the test's end
    int m_terminalSide = -1; // the program's end, kept open so that reading never sees a hang-up
    mutable std::mutex m_mutex;
    std::string m_output;
    std::jthread m_reader;
};

} // namespace quillmere::test
