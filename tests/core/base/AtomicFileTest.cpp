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

TEST_F(AtomicFile, writesThroughSymbolicLinksAndKeepsThem)
{
    namespace fs = std::filesystem;
    fs::create_directories(sandbox() / "dotfiles" / "app");
    const auto target = sandbox() / "dotfiles" / "app" / "settings.json";
    writeFileAtomically(target, "old");
    // A relative link to a relative link, the way a dotfile manager lays them out.
    fs::create_symlink(fs::path("app") / "settings.json", sandbox() / "dotfiles" / "current.json");
    const auto path = sandbox() / "settings.json";
    fs::create_symlink(fs::path("dotfiles") / "current.json", path);

    writeFileAtomically(path, "new", 0600);
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_TRUE(fs::is_symlink(sandbox() / "dotfiles" / "current.json"));
    EXPECT_EQ(readFile(target), "new");
    struct stat info{};
    ASSERT_EQ(lstat(target.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The temporary file went beside the target, and nothing is left of it.
    EXPECT_EQ(std::distance(fs::directory_iterator(sandbox() / "dotfiles" / "app"), {}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(sandbox()), {}), 2);
}

TEST_F(AtomicFile, aLinkToAFileNotYetThereCreatesIt)
{
    const auto target = sandbox() / "elsewhere.json";
    const auto path = sandbox() / "settings.json";
    std::filesystem::create_symlink(target, path);
    writeFileAtomically(path, "first");
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(readFile(target), "first");
}

TEST_F(AtomicFile, aLoopOfLinksFailsAndLeavesThemAsTheyAre)
{
    const auto a = sandbox() / "a";
    const auto b = sandbox() / "b";
    std::filesystem::create_symlink(b, a);
    std::filesystem::create_symlink(a, b);
    try {
        writeFileAtomically(a, "x");
        FAIL() << "a loop of links was written";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::too_many_symbolic_link_levels);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(a));
    EXPECT_TRUE(std::filesystem::is_symlink(b));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox()), {}), 2);
}
