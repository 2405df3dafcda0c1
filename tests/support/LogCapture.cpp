#include "tests/support/LogCapture.h"

namespace quillmere::test {

LogCapture::LogCapture()
{
    m_previous = Log::setSink([this](std::string_view line) {
        std::lock_guard lock(m_mutex);
        m_lines.emplace_back(line);
    });
}

LogCapture::~LogCapture()
{
    Log::setSink(std::move(m_previous));
}

std::vector<std::string> LogCapture::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

} // namespace quillmere::test
