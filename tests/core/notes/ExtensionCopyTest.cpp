#include "core/base/OwnFile.h"
#include "core/base/ReadFile.h"
#include "core/notes/ExtensionCopy.h"
#include "core/platform/HomeFolder.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <set>

#include <sys/resource.h>

using namespace quillmere;
using namespace quillmere::test;

namespace {

class ExtensionCopyTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        put("manifest.json", "{}");
        put("background.js", "// worker");
        put("icons/16.png", "png");
    }

    void put(const std::string& relative, const std::string& content, const std::filesystem::path& root = {})
    {
        const auto file = (root.empty() ? source() : root) / relative;
        std::filesystem::create_directories(file.parent_path());
        OwnFile::replace(file, content);
    }

    // Every file and folder below the folder, relative to it.
    std::set<std::string> tree(const std::filesystem::path& folder) const
    {
        std::set<std::string> entries;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            entries.insert(std::filesystem::relative(entry.path(), folder).string());
        return entries;
    }

    std::filesystem::path source() const { return sandbox() / "bundle" / "extension"; }
    std::filesystem::path destination() const { return sandbox() / "data" / "Quillmere" / "Browser Extension"; }
};

} // namespace

TEST_F(ExtensionCopyTest, copiesIntoAMissingFolderOnceAndThenFindsItCurrent)
{
    EXPECT_TRUE(ExtensionCopy::sync(source(), destination()));
    EXPECT_EQ(tree(destination()), (std::set<std::string>{"background.js", "icons", "icons/16.png", "manifest.json"}));
    EXPECT_EQ(readFile(destination() / "icons/16.png"), "png");
    EXPECT_FALSE(ExtensionCopy::sync(source(), destination()));
    EXPECT_EQ(tree(destination().parent_path()), (std::set<std::string>{"Browser Extension", "Browser Extension/background.js",
                                                                        "Browser Extension/icons", "Browser Extension/icons/16.png",
                                                                        "Browser Extension/manifest.json"}));
}

TEST_F(ExtensionCopyTest, copiesAgainAfterAnyChangeOfAVisibleFile)
{
    const std::function<void()> changes[] = {
        [&] { put("popup.html", "<p>"); },
        [&] { std::filesystem::remove(source() / "popup.html"); },
        [&] { std::filesystem::rename(source() / "background.js", source() / "worker.js"); },
        [&] { put("icons/16.png", "PNG"); },
    };
    ExtensionCopy::sync(source(), destination());
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        EXPECT_TRUE(ExtensionCopy::sync(source(), destination())) << i;
        EXPECT_EQ(ExtensionCopy::contentHash(destination()), ExtensionCopy::contentHash(source())) << i;
    }
}

TEST_F(ExtensionCopyTest, neitherHashesNorCopiesHiddenFilesAndLinks)
{
    ExtensionCopy::sync(source(), destination());
    put(".DS_Store", "x");
    put(".git/config", "x");
    std::filesystem::create_symlink("/etc/passwd", source() / "passwd");
    std::filesystem::create_directory_symlink("/etc", source() / "etc");

    EXPECT_FALSE(ExtensionCopy::sync(source(), destination()));
    put("popup.html", "<p>");
    EXPECT_TRUE(ExtensionCopy::sync(source(), destination()));
    EXPECT_EQ(tree(destination()), (std::set<std::string>{"background.js", "icons", "icons/16.png", "manifest.json", "popup.html"}));
}

TEST_F(ExtensionCopyTest, copiesEverythingElseWhenAFolderCannotBeListed)
{
    for (const std::string top : {"a", "b", "c", "d"}) {
        put(top + "/file.js", top);
        put(top + "/1/2/3/4/5/6/deep.js", "deep");
    }
    // Leave descriptors for four open folders only, so every deep folder fails to open.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const auto open = std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}) - 1;
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(open) + 5;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    bool copied = false;
    std::string failure;
    try {
        copied = ExtensionCopy::sync(source(), destination());
    } catch (const std::exception& error) {
        failure = error.what();
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);

    ASSERT_TRUE(copied) << failure;
    const auto copy = tree(destination());
    for (const std::string top : {"a", "b", "c", "d"})
        EXPECT_TRUE(copy.contains(top + "/file.js")) << top;
    EXPECT_TRUE(copy.contains("manifest.json"));
    EXPECT_FALSE(copy.contains("a/1/2/3/4/5/6/deep.js"));
}

TEST_F(ExtensionCopyTest, replacesADestinationItCannotHash)
{
    std::filesystem::create_directories(destination().parent_path());
    OwnFile::replace(destination(), "a file where the folder belongs");

    EXPECT_TRUE(ExtensionCopy::sync(source(), destination()));
    EXPECT_EQ(readFile(destination() / "manifest.json"), "{}");
    EXPECT_EQ(tree(destination().parent_path()).size(), 5u);
}

TEST_F(ExtensionCopyTest, leavesTheCopyAloneWhenTheSourceIsMissing)
{
    ExtensionCopy::sync(source(), destination());
    const std::string before = ExtensionCopy::contentHash(destination());

    EXPECT_THROW(ExtensionCopy::sync(sandbox() / "nowhere", destination()), std::filesystem::filesystem_error);
    EXPECT_EQ(ExtensionCopy::contentHash(destination()), before);
}

TEST_F(ExtensionCopyTest, hashesPathsAndContentsRegardlessOfOrderButWithTheirBoundaries)
{
    const auto a = sandbox() / "a";
    const auto b = sandbox() / "b";
    put("two", "2", a);
    put("one", "1", a);
    put("one", "1", b);
    put("two", "2", b);
    EXPECT_EQ(ExtensionCopy::contentHash(a), ExtensionCopy::contentHash(b));

    put("one", "12", b);
    put("two", "", b);
    EXPECT_NE(ExtensionCopy::contentHash(a), ExtensionCopy::contentHash(b));
}

TEST_F(ExtensionCopyTest, hashesAnEmptyFolderAsNoInput)
{
    std::filesystem::create_directories(sandbox() / "empty");
    EXPECT_EQ(ExtensionCopy::contentHash(sandbox() / "empty"),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST_F(ExtensionCopyTest, livesInTheUsersDataFolder)
{
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", sandbox().c_str(), 1);
    EXPECT_EQ(ExtensionCopy::defaultFolder("Quillmere"), sandbox() / "Quillmere" / "Browser Extension");
    ::setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(ExtensionCopy::defaultFolder("Quillmere"), homeFolder() / ".local/share/Quillmere/Browser Extension");
    if (saved)
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}
