#include "tests/support/Polling.h"

#include <chrono>
#include <thread>

namespace quillmere::test {

bool waitUntil(const std::function<bool()>& done, Seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(timeout);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace quillmere::test
