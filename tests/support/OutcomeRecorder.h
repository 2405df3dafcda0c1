#pragma once

#include "tests/support/Polling.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace quillmere::test {

// Collects the outcomes handed to completion callbacks, each under the caller's tag, in the order
// they arrive, from any thread.
template <typename Outcome>
class OutcomeRecorder {
public:
    using Entry = std::pair<std::string, Outcome>;

    std::function<void(const Outcome&)> completion(std::string tag)
    {
        return [this, tag = std::move(tag)](const Outcome& outcome) {
            {
                std::lock_guard lock(m_mutex);
                m_entries.emplace_back(tag, outcome);
            }
            m_changed.notify_all();
        };
    }

    // Waits until `count` outcomes have arrived; false after the tests' patience.
    bool waitFor(std::size_t count) const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, patience, [&] { return m_entries.size() >= count; });
    }

    std::vector<Entry> entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

    std::vector<std::string> tags() const
    {
        std::vector<std::string> tags;
        for (const Entry& entry : entries())
            tags.push_back(entry.first);
        return tags;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Entry> m_entries;
};

} // namespace quillmere::test
