#pragma once

#include "core/base/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace quillmere::test {

// Collects log lines for the duration of a test instead of writing them to the system log.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    Log::Sink m_previous;
};

} // namespace quillmere::test
