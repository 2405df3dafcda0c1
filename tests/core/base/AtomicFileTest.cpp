#include "core/base/AtomicFile.h"
#include "tests/support/Sandbox.h"

#include <sys/stat.h>

using namespace quillmere;

class AtomicFile : public test::Sandbox {};

TEST_F(AtomicFile, replacesTheWholeFileWithOwnerOnlyMode)
{
    const auto path = sandbox() / "settings.json";
    writeFileAtomically(path, "a much longer first text");
    writeFileAtomically(path, "short");
    EXPECT_EQ(readFile(path), "short");
    struct stat info{};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox()), {}), 1);
}

TEST_F(AtomicFile, failsWithoutTouchingAnythingInAMissingFolder)
{
    EXPECT_THROW(writeFileAtomically(sandbox() / "missing" / "file", "x"), std::system_error);
    EXPECT_THROW(readFile(sandbox() / "missing"), std::system_error);
}
