#include "tests/support/FakeBrowserUrlReader.h"

namespace quillmere::test {

void FakeBrowserUrlReader::answer(BrowserUrlResult result)
{
    std::lock_guard lock(m_mutex);
    m_answer = std::move(result);
}

std::vector<FakeBrowserUrlReader::Question> FakeBrowserUrlReader::questions() const
{
    std::lock_guard lock(m_mutex);
    return m_questions;
}

BrowserUrlResult FakeBrowserUrlReader::read(std::int32_t pid, const std::optional<std::string>& windowTitle)
{
    std::lock_guard lock(m_mutex);
    m_questions.push_back({pid, windowTitle});
    return m_answer;
}

} // namespace quillmere::test
