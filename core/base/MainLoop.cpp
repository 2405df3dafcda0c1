#include "core/base/MainLoop.h"

#include <utility>

namespace quillmere {

MainLoop::Timer::Timer(std::function<void()> cancel)
    : m_cancel(std::move(cancel))
{
}

MainLoop::Timer::Timer(Timer&& other) noexcept
    : m_cancel(std::exchange(other.m_cancel, nullptr))
{
}

MainLoop::Timer& MainLoop::Timer::operator=(Timer&& other) noexcept
{
    if (this != &other) {
        cancel();
        m_cancel = std::exchange(other.m_cancel, nullptr);
    }
    return *this;
}

MainLoop::Timer::~Timer()
{
    cancel();
}

void MainLoop::Timer::cancel()
{
    if (auto cancel = std::exchange(m_cancel, nullptr))
        cancel();
}

} // namespace quillmere
