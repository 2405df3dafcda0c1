#include "core/llm/RawResponse.h"

namespace quillmere {

void RawResponse::store(int status, std::string_view body)
{
    std::lock_guard lock(m_lock);
    m_status = status;
    m_body = std::string(body);
}

std::optional<int> RawResponse::status() const
{
    std::lock_guard lock(m_lock);
    return m_status;
}

std::optional<std::string> RawResponse::body() const
{
    std::lock_guard lock(m_lock);
    return m_body;
}

} // namespace quillmere
