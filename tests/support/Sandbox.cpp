#include "tests/support/Sandbox.h"

#include <cstdlib>
#include <string>

namespace quillmere::test {

void Sandbox::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmere-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
}

void Sandbox::TearDown()
{
    std::error_code ignored;
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_folder, ignored);
}

} // namespace quillmere::test
