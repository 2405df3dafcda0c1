#pragma once

#include "core/llm/LLMCancelled.h"
#include "core/llm/LLMError.h"
#include "core/llm/LLMReply.h"

#include <ostream>

namespace quillmere {

// Readable failure messages for expectations on model call outcomes.
void PrintTo(const LLMError& error, std::ostream* out);
void PrintTo(const LLMReply& reply, std::ostream* out);
void PrintTo(const LLMCancelled& cancelled, std::ostream* out);

} // namespace quillmere
