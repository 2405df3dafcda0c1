#include "app/notes/SaveFailures.h"

#include "core/base/Log.h"

namespace quillmere {

bool SaveFailures::add(std::string_view work, const std::exception& error)
{
    const QString text = QString::fromUtf8(error.what());
    if (m_count == 0 || text != m_error)
        Log::failure(work, error);
    m_error = text;
    ++m_count;
    return m_count >= shownAfter;
}

void SaveFailures::clear()
{
    m_count = 0;
    m_error.clear();
}

} // namespace quillmere
