#include "core/llm/LLMError.h"

namespace quillmere {

LLMError::LLMError(Kind kind, std::string message)
    : m_kind(kind)
    , m_message(std::move(message))
{
}

bool LLMError::isUnreachable() const
{
    return m_kind == Kind::transient
        && (m_message.starts_with("Cannot connect to ") || m_message.find(" timed out after ") != std::string::npos);
}

} // namespace quillmere
