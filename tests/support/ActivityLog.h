#pragma once

#include "core/digests/DigestActivity.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace quillmere::test {

// Keeps every activity change a digest service reports, from any thread.
class ActivityLog {
public:
    using Change = std::pair<std::int64_t, std::optional<DigestActivity>>;

    void record(std::int64_t id, const std::optional<DigestActivity>& activity)
    {
        std::lock_guard lock(m_mutex);
        m_changes.emplace_back(id, activity);
    }

    std::vector<Change> changes() const
    {
        std::lock_guard lock(m_mutex);
        return m_changes;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Change> m_changes;
};

} // namespace quillmere::test
