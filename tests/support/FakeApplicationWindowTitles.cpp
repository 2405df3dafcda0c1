#include "tests/support/FakeApplicationWindowTitles.h"

namespace quillmere::test {

std::vector<std::string> FakeApplicationWindowTitles::titles(std::string_view bundleId)
{
    m_reads.emplace_back(bundleId);
    const auto found = m_titles.find(bundleId);
    return found == m_titles.end() ? std::vector<std::string>{} : found->second;
}

void FakeApplicationWindowTitles::set(const std::string& bundleId, std::vector<std::string> titles)
{
    m_titles[bundleId] = std::move(titles);
}

} // namespace quillmere::test
