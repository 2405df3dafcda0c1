#pragma once

#include "core/llm/LLMCancelled.h"
#include "core/llm/LLMConfig.h"
#include "core/llm/LLMError.h"
#include "core/llm/LLMReply.h"
#include "core/llm/LLMRequest.h"

#include <stop_token>

namespace quillmere {

// A model client. Holders keep it as std::shared_ptr<LLMCompleting> so another implementation can stand in.
class LLMCompleting {
public:
    virtual ~LLMCompleting() = default;

    // Sends exactly one request and blocks until its outcome: never retries, waits or queues.
    // Fails with LLMError, or with LLMCancelled soon after `stop` is requested (at once, sending
    // nothing, when it was requested before the call), and nothing else. Call it from a background
    // thread, never the main thread.
    virtual LLMReply complete(const LLMRequest& request, const LLMConfig& config, std::stop_token stop = {}) const = 0;
};

} // namespace quillmere
