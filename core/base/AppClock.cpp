#include "core/base/AppClock.h"

#include <ctime>

namespace quillmere {

AppClock::Reading AppClock::read() const
{
    const Instant wall = now();
    return {wall, uptime()};
}

Subscription AppClock::onJump(std::function<void()>) const
{
    return {};
}

Instant SystemClock::now() const
{
    return std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
}

double SystemClock::uptime() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

} // namespace quillmere
