#pragma once

#include "core/llm/LLMCompleting.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <optional>
#include <mutex>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace quillmere::test {

// A model client that answers from a script, one answer per call in order, and keeps every request.
// Once the script runs out it describes every image as "A description." (served by "served-model").
// Calls may come from any thread.
class FakeModelClient final : public LLMCompleting {
public:
    using Answer = std::variant<LLMReply, LLMError>;

    static LLMReply reply(std::string text, std::optional<std::string> model = "served-model");

    // A call whose stop is requested before it or while it is held ends at once with LLMCancelled and
    // leaves its answer in the script; one stopped before it is not recorded.
    LLMReply complete(const LLMRequest& request, const LLMConfig& config, std::stop_token stop = {}) const override;

    // Adds an answer at the end of the script.
    void script(Answer answer);
    std::vector<LLMRequest> requests() const;
    std::vector<LLMConfig> configs() const;
    std::size_t callCount() const;

    // Later calls wait inside the client until `release`, so a test can act while one is in progress;
    // after ten seconds they go on by themselves, so a failing test does not hang.
    void hold();
    // Waits until a call waits inside the client; false after five seconds without one.
    bool waitUntilHeld() const;
    // Waits until no call waits inside the client (each was released or stopped); false after five seconds.
    bool waitUntilNoneHeld() const;
    void release();

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable_any m_changed;
    mutable std::deque<Answer> m_script;
    mutable std::vector<LLMRequest> m_requests;
    mutable std::vector<LLMConfig> m_configs;
    bool m_holding = false;
    mutable int m_held = 0;
};

} // namespace quillmere::test
