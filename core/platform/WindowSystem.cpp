#include "core/platform/WindowSystem.h"

#include <utility>

namespace quillmere {

WindowSystem::Observation::Observation(std::function<void()> cancel)
    : m_cancel(std::move(cancel))
{
}

WindowSystem::Observation::Observation(Observation&& other) noexcept
    : m_cancel(std::exchange(other.m_cancel, nullptr))
{
}

WindowSystem::Observation& WindowSystem::Observation::operator=(Observation&& other) noexcept
{
    if (this != &other) {
        reset();
        m_cancel = std::exchange(other.m_cancel, nullptr);
    }
    return *this;
}

WindowSystem::Observation::~Observation()
{
    reset();
}

void WindowSystem::Observation::reset()
{
    if (auto cancel = std::exchange(m_cancel, nullptr))
        cancel();
}

} // namespace quillmere
