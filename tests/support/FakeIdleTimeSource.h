#pragma once

#include "core/platform/IdleTimeSource.h"

#include <mutex>

namespace quillmere::test {

// An idle time that tests set; it reads 0 s until they do.
class FakeIdleTimeSource final : public IdleTimeSource {
public:
    std::optional<Seconds> secondsSinceLastInput() override;

    // Nothing makes the source report that the system cannot tell.
    void set(std::optional<Seconds> idle);

private:
    mutable std::mutex m_mutex;
    std::optional<Seconds> m_idle = Seconds(0);
};

} // namespace quillmere::test
