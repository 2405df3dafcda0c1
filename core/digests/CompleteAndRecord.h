#pragma once

#include "core/digests/SummaryRunLog.h"
#include "core/llm/LLMCompleting.h"

#include <filesystem>
#include <optional>
#include <stop_token>

namespace quillmere {

// One model call that, when both a run log and a run folder are given, writes "prompt.txt" into
// the folder before the request and "response.txt" after its outcome. Returns the reply or fails
// with the LLMError or LLMCancelled exactly as the client gave them; a file that cannot be written
// only logs a line. Blocks like LLMCompleting::complete, and `stop` ends it the same way.
LLMReply completeAndRecord(LLMRequest request, const LLMCompleting& llm, const LLMConfig& config,
                           const std::optional<SummaryRunLog>& runLog,
                           const std::optional<std::filesystem::path>& folder, std::stop_token stop = {});

} // namespace quillmere
