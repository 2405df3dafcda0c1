#include "tests/support/FakeIdleTimeSource.h"

namespace quillmere::test {

std::optional<Seconds> FakeIdleTimeSource::secondsSinceLastInput()
{
    std::lock_guard lock(m_mutex);
    return m_idle;
}

void FakeIdleTimeSource::set(std::optional<Seconds> idle)
{
    std::lock_guard lock(m_mutex);
    m_idle = idle;
}

} // namespace quillmere::test
