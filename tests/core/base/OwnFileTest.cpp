#include "core/base/OwnFile.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <tuple>

#include <sys/stat.h>

using namespace quillmere;
namespace fs = std::filesystem;

namespace {

class OwnFileTest : public test::Sandbox {
protected:
    fs::path file() const { return sandbox() / "notes.json"; }

    static void write(const fs::path& path, const std::string& text)
    {
        std::ofstream(path) << text;
        fs::permissions(path, fs::perms(0644));
    }
    static std::string read(const fs::path& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static mode_t modeOf(const fs::path& path)
    {
        struct stat status {};
        return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
    }
};

TEST_F(OwnFileTest, readsOnlyARegularFileWithinTheLimit)
{
    EXPECT_EQ(OwnFile::read(file(), 5), std::nullopt);
    write(file(), "12345");
    EXPECT_EQ(OwnFile::read(file(), 5), "12345");
    EXPECT_THROW(OwnFile::read(file(), 4), OwnFile::Refused);
    // A file where a folder of the path should be: nothing can have the name.
    EXPECT_EQ(OwnFile::read(file() / "below", 5), std::nullopt);
}

TEST_F(OwnFileTest, refusesWhatIsNotARegularFile)
{
    const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
        {"a link to a regular file", [this](const fs::path& at) {
             write(sandbox() / "target", "[]");
             fs::create_symlink(sandbox() / "target", at);
         }},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"a link to a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(file());
        make(file());
        EXPECT_THROW(OwnFile::read(file(), 1 << 20), OwnFile::Refused);
    }
}

TEST_F(OwnFileTest, refusalsSayWhichFileAndWhy)
{
    const std::tuple<const char*, std::function<void(const fs::path&)>, OwnFile::Refused::Reason, const char*> cases[] = {
        {"a link", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }, OwnFile::Refused::Reason::link,
         " is a symbolic link"},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         OwnFile::Refused::Reason::notRegularFile, " is a FIFO"},
        {"a large file", [](const fs::path& at) { write(at, std::string(11, 'x')); }, OwnFile::Refused::Reason::tooLarge,
         " is larger than 10 bytes"},
    };
    for (const auto& [what, make, reason, text] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(file());
        make(file());
        try {
            OwnFile::read(file(), 10);
            ADD_FAILURE() << "read";
        } catch (const OwnFile::Refused& refused) {
            EXPECT_EQ(refused.reason(), reason);
            EXPECT_EQ(refused.what(), file().string() + text);
        }
    }
}

TEST_F(OwnFileTest, replacesTheWholeFileWithItsModeAndLeavesNoTemporaryFile)
{
    OwnFile::replace(file(), "a much longer first text");
    OwnFile::replace(file(), "short", 0640);
    EXPECT_EQ(read(file()), "short");
    EXPECT_EQ(modeOf(file()) & 0777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(sandbox()), {}), 1);
}

TEST_F(OwnFileTest, aFailedReplaceLeavesNothingBehind)
{
    EXPECT_THROW(OwnFile::replace(sandbox() / "missing" / "notes.json", "x"), std::system_error);
    fs::create_directory(file());
    write(file() / "inside", "kept");
    EXPECT_THROW(OwnFile::replace(file(), "x"), std::system_error);
    EXPECT_EQ(read(file() / "inside"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(sandbox()), {}), 1);
}

// Whatever stands at the name is replaced by the name, never written through: what a link names, in
// the folder or outside it, stays as it was, and nothing is created where a dangling link points.
TEST_F(OwnFileTest, replacingWhatIsNotARegularFileReplacesTheNameAndLeavesTheOutsideAlone)
{
    const fs::path outside = sandbox() / "outside";
    const std::pair<const char*, std::function<void(const fs::path&)>> cases[] = {
        {"a link to a file", [&](const fs::path& at) {
             write(outside / "file", "outside");
             fs::create_symlink(outside / "file", at);
         }},
        {"a relative link to a link", [&](const fs::path& at) {
             write(outside / "file", "outside");
             fs::create_symlink("file", outside / "link");
             fs::create_symlink(fs::path("outside") / "link", at);
         }},
        {"a dangling link", [&](const fs::path& at) { fs::create_symlink(outside / "not-yet", at); }},
        {"a link to a FIFO", [&](const fs::path& at) {
             ASSERT_EQ(::mkfifo((outside / "fifo").c_str(), 0600), 0);
             fs::create_symlink(outside / "fifo", at);
         }},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"a loop of links", [](const fs::path& at) { fs::create_symlink(at, at); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(file());
        fs::remove_all(outside);
        fs::create_directory(outside);
        make(file());
        std::set<std::pair<fs::path, mode_t>> before;
        for (const auto& entry : fs::directory_iterator(outside))
            before.emplace(entry.path(), modeOf(entry.path()));

        OwnFile::replace(file(), "ours", 0600);
        EXPECT_TRUE(S_ISREG(modeOf(file())));
        EXPECT_EQ(modeOf(file()) & 0777, 0600u);
        EXPECT_EQ(read(file()), "ours");
        std::set<std::pair<fs::path, mode_t>> after;
        for (const auto& entry : fs::directory_iterator(outside))
            after.emplace(entry.path(), modeOf(entry.path()));
        EXPECT_EQ(after, before);
        if (fs::exists(outside / "file"))
            EXPECT_EQ(read(outside / "file"), "outside");
        EXPECT_EQ(std::distance(fs::directory_iterator(sandbox()), {}), 2);
    }
}

TEST_F(OwnFileTest, settingAsideTakesTheNextFreeNameAndLeavesOnlyTheOwnerReading)
{
    write(file(), "first");
    EXPECT_EQ(OwnFile::setAside(file()), sandbox() / "notes.json.unreadable");
    write(file(), "second");
    EXPECT_EQ(OwnFile::setAside(file()), sandbox() / "notes.json.unreadable.2");
    EXPECT_EQ(OwnFile::keepAside(file(), "third"), sandbox() / "notes.json.unreadable.3");

    EXPECT_EQ(read(sandbox() / "notes.json.unreadable"), "first");
    EXPECT_EQ(read(sandbox() / "notes.json.unreadable.2"), "second");
    EXPECT_EQ(read(sandbox() / "notes.json.unreadable.3"), "third");
    for (const char* name : {"notes.json.unreadable", "notes.json.unreadable.2", "notes.json.unreadable.3"})
        EXPECT_EQ(modeOf(sandbox() / name) & 0777, 0600u) << name;
    EXPECT_FALSE(fs::exists(file()));
}

} // namespace
