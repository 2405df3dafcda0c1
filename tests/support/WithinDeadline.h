#pragma once

#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace quillmere::test {

// Runs a step on another thread and returns what it returns, so that a step that waits on a FIFO fails
// the test instead of hanging it: past the deadline the FIFOs are opened for writing, which lets the
// step go on.
template <typename Step>
auto withinDeadline(const char* what, const Step& step, const std::vector<std::filesystem::path>& fifos)
{
    auto done = std::async(std::launch::async, step);
    if (done.wait_for(patience) == std::future_status::timeout) {
        ADD_FAILURE() << "the " << what << " waited";
        while (done.wait_for(std::chrono::milliseconds(10)) == std::future_status::timeout) {
            for (const auto& fifo : fifos) {
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
        }
    }
    return done.get();
}

} // namespace quillmere::test
