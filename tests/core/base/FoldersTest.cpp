#include "core/base/Folders.h"
#include "core/base/OwnFile.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

#include <sys/stat.h>

using namespace quillmere;
namespace fs = std::filesystem;

namespace {

class FoldersTest : public test::Sandbox {
protected:
    static mode_t modeOf(const fs::path& path)
    {
        struct stat status {};
        return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
    }
};

// The data folder a person chose may be a link to another disk: ours are made where it leads.
TEST_F(FoldersTest, followsALinkThatIsTheRootAndMakesOursBelowItOwnerOnly)
{
    fs::create_directory(sandbox() / "disk");
    fs::create_directory_symlink(sandbox() / "disk", sandbox() / "data");

    createOwnFolders(sandbox() / "data", sandbox() / "data" / "shots" / "2026-03-07", 0700);

    EXPECT_TRUE(S_ISDIR(modeOf(sandbox() / "disk" / "shots" / "2026-03-07")));
    EXPECT_EQ(modeOf(sandbox() / "disk" / "shots") & 0777, 0700u);
    EXPECT_EQ(modeOf(sandbox() / "disk" / "shots" / "2026-03-07") & 0777, 0700u);
}

TEST_F(FoldersTest, refusesALinkAmongOursAndMakesNothingBelowIt)
{
    fs::create_directories(sandbox() / "data");
    fs::create_directory(sandbox() / "outside");
    fs::create_directory_symlink(sandbox() / "outside", sandbox() / "data" / "shots");

    try {
        createOwnFolders(sandbox() / "data", sandbox() / "data" / "shots" / "2026-03-07", 0700);
        FAIL() << "wrote through a link";
    } catch (const OwnFile::Refused& refused) {
        EXPECT_EQ(refused.reason(), OwnFile::Refused::Reason::link);
        EXPECT_EQ(refused.what(), (sandbox() / "data" / "shots").string() + " is a symbolic link");
    }
    EXPECT_TRUE(fs::is_empty(sandbox() / "outside"));
}

TEST_F(FoldersTest, aFileWhereAFolderOfOursShouldBeIsNoFolder)
{
    fs::create_directories(sandbox() / "data");
    std::ofstream(sandbox() / "data" / "shots") << "not a folder";
    try {
        createOwnFolders(sandbox() / "data", sandbox() / "data" / "shots" / "2026-03-07", 0700);
        FAIL() << "made a folder below a file";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::not_a_directory);
    }
}

TEST_F(FoldersTest, aFolderOutsideTheRootIsNotOurs)
{
    EXPECT_THROW(createOwnFolders(sandbox() / "data", sandbox() / "elsewhere", 0700), std::invalid_argument);
    EXPECT_THROW(createOwnFolders(sandbox() / "data", sandbox() / "data" / ".." / "elsewhere", 0700),
                 std::invalid_argument);
    EXPECT_FALSE(fs::exists(sandbox() / "elsewhere"));
}

} // namespace
