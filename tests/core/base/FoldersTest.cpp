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

// Reading or removing what a folder of ours holds goes where createOwnFolders would write: never
// through a link among ours, though the root may be one.
TEST_F(FoldersTest, findsOurFoldersOnlyWhereTheyAreFoldersThemselves)
{
    fs::create_directory(sandbox() / "disk");
    fs::create_directory_symlink(sandbox() / "disk", sandbox() / "data");
    fs::create_directories(sandbox() / "disk" / "shots" / "2026-03-07");
    fs::create_directory(sandbox() / "outside");
    fs::create_directory_symlink(sandbox() / "outside", sandbox() / "disk" / "linked");
    std::ofstream(sandbox() / "disk" / "file") << "not a folder";

    EXPECT_TRUE(ownFoldersExist(sandbox() / "data", sandbox() / "data"));
    EXPECT_TRUE(ownFoldersExist(sandbox() / "data", sandbox() / "data" / "shots" / "2026-03-07"));
    EXPECT_FALSE(ownFoldersExist(sandbox() / "data", sandbox() / "data" / "shots" / "2026-03-08"));
    EXPECT_FALSE(ownFoldersExist(sandbox() / "data", sandbox() / "data" / "file"));
    EXPECT_FALSE(ownFoldersExist(sandbox() / "data", sandbox() / "data" / "file" / "below"));
    EXPECT_FALSE(ownFoldersExist(sandbox() / "missing", sandbox() / "missing" / "shots"));
    EXPECT_THROW(ownFoldersExist(sandbox() / "data", sandbox() / "elsewhere"), std::invalid_argument);
    for (const fs::path& below : {fs::path("linked"), fs::path("linked") / "deeper"}) {
        try {
            ownFoldersExist(sandbox() / "data", sandbox() / "data" / below);
            ADD_FAILURE() << "went through a link to " << below;
        } catch (const OwnFile::Refused& refused) {
            EXPECT_EQ(refused.what(), (sandbox() / "data" / "linked").string() + " is a symbolic link");
        }
    }
}

TEST_F(FoldersTest, aFileOfOursIsReadAndRemovedOnlyThroughFoldersOfOurs)
{
    fs::create_directories(sandbox() / "state" / "ours");
    fs::create_directory(sandbox() / "outside");
    std::ofstream(sandbox() / "state" / "ours" / "record") << "mine";
    std::ofstream(sandbox() / "outside" / "record") << "theirs";
    fs::create_directory_symlink(sandbox() / "outside", sandbox() / "state" / "linked");

    EXPECT_EQ(OwnFile::read(sandbox() / "state", sandbox() / "state" / "ours" / "record", 100), "mine");
    EXPECT_EQ(OwnFile::read(sandbox() / "state", sandbox() / "state" / "gone" / "record", 100), std::nullopt);
    EXPECT_THROW(OwnFile::read(sandbox() / "state", sandbox() / "state" / "linked" / "record", 100), OwnFile::Refused);
    EXPECT_THROW(OwnFile::remove(sandbox() / "state", sandbox() / "state" / "linked" / "record"), OwnFile::Refused);
    EXPECT_TRUE(fs::exists(sandbox() / "outside" / "record"));

    EXPECT_TRUE(OwnFile::remove(sandbox() / "state", sandbox() / "state" / "ours" / "record"));
    EXPECT_FALSE(OwnFile::remove(sandbox() / "state", sandbox() / "state" / "ours" / "record"));
    EXPECT_FALSE(fs::exists(sandbox() / "state" / "ours" / "record"));
}

} // namespace
