#pragma once

#include "core/llm/LLMCompleting.h"

#include <memory>
#include <stop_token>

namespace quillmere {

// A model client that hands every call to another until it is stopped: stopping cancels the calls in
// progress, and every later call fails at once with LLMCancelled, sending nothing. The application
// ends its model calls this way when the quit is asked for, without waiting for the threads that
// make them.
class StoppableClient final : public LLMCompleting {
public:
    explicit StoppableClient(std::shared_ptr<LLMCompleting> client);

    LLMReply complete(const LLMRequest& request, const LLMConfig& config, std::stop_token stop = {}) const override;
    // Any thread; for good.
    void stop();

private:
    const std::shared_ptr<LLMCompleting> m_client;
    std::stop_source m_stop;
};

} // namespace quillmere
