#include "core/llm/LLMCancelled.h"

namespace quillmere {

const char* LLMCancelled::what() const noexcept
{
    return "The model call was cancelled";
}

} // namespace quillmere
