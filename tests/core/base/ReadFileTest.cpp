#include "core/base/ReadFile.h"
#include "tests/support/Sandbox.h"

#include <fstream>

using namespace quillmere;

class ReadFileTest : public test::Sandbox {};

// A file that is not ours, such as a desktop entry a package links into place, is read through links.
TEST_F(ReadFileTest, readsTheWholeFileThroughALink)
{
    const std::string text = std::string(100000, 'x') + "end";
    std::ofstream(sandbox() / "target") << text;
    std::filesystem::create_symlink("target", sandbox() / "entry.desktop");
    EXPECT_EQ(readFile(sandbox() / "entry.desktop"), text);
}

TEST_F(ReadFileTest, failsForAMissingFile)
{
    EXPECT_THROW(readFile(sandbox() / "missing"), std::system_error);
}
