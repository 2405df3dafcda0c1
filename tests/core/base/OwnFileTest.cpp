#include "core/base/OwnFile.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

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

TEST_F(OwnFileTest, replacingALinkReplacesTheLinkAndLeavesItsTargetAlone)
{
    write(sandbox() / "target", "outside");
    fs::create_symlink(sandbox() / "target", file());

    OwnFile::replace(file(), "ours", 0600);
    EXPECT_TRUE(S_ISREG(modeOf(file())));
    EXPECT_EQ(modeOf(file()) & 0777, 0600u);
    EXPECT_EQ(read(file()), "ours");
    EXPECT_EQ(read(sandbox() / "target"), "outside");
    EXPECT_EQ(std::distance(fs::directory_iterator(sandbox()), {}), 2);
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
