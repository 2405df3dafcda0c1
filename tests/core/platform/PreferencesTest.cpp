#include "core/platform/Preferences.h"

#include "core/base/FileDescriptor.h"
#include "core/base/ReadFile.h"
#include "core/platform/HomeFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>

using namespace quillmere;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

class PreferencesTest : public test::Sandbox {
protected:
    std::filesystem::path config() const { return sandbox() / "config"; }
};

TEST_F(PreferencesTest, keepsEachKindOfValueAcrossInstances)
{
    {
        Preferences preferences(config(), "de.orvanto.Quillmere");
        preferences.setText("dataDirectory", "~/Diary");
        preferences.setFlag("openStorageSettings", true);
        preferences.setInteger("firstRunSetupState", 2);
        preferences.setNumber("overview.split", 0.25);
        preferences.setText("gone", "soon");
        preferences.remove("gone");
    }
    const Preferences reopened(config(), "de.orvanto.Quillmere");
    EXPECT_EQ(reopened.text("dataDirectory"), "~/Diary");
    EXPECT_EQ(reopened.flag("openStorageSettings"), true);
    EXPECT_EQ(reopened.integer("firstRunSetupState"), 2);
    EXPECT_EQ(reopened.number("overview.split"), 0.25);
    EXPECT_EQ(reopened.text("gone"), std::nullopt);
    EXPECT_EQ(reopened.text("firstRunSetupState"), std::nullopt);
    EXPECT_EQ(reopened.flag("dataDirectory"), std::nullopt);
}

TEST_F(PreferencesTest, writesOneOwnerOnlyFilePerApplication)
{
    Preferences preferences(config(), "de.orvanto.Quillmere");
    preferences.setText("settings.pane", "storage");
    const auto file = config() / "de.orvanto.Quillmere" / "preferences.json";
    EXPECT_EQ(preferences.filePath(), file);
    struct stat info{};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(Json::parse(readFile(file)), Json::parse(R"({"settings.pane": "storage"})"));

    EXPECT_EQ(Preferences(config(), "other.app").text("settings.pane"), std::nullopt);
}

// What cannot be taken in is told, with the file, and kept aside by the next change instead of lost:
// a damaged file, and a link the next change would otherwise replace.
TEST_F(PreferencesTest, anUnreadableFileGivesNoValuesAndIsSetAsideByTheNextChange)
{
    const auto file = config() / "app" / "preferences.json";
    const auto aside = config() / "app" / "preferences.json.unreadable";
    const struct {
        const char* name;
        std::function<void()> make;
        const char* told;
    } cases[] = {
        {"not JSON", [&] { std::ofstream(file) << R"({"dataDirectory": "~/Diary")"; }, " is not a JSON object"},
        {"a link", [&] {
             std::ofstream(sandbox() / "dotfile") << R"({"dataDirectory": "~/Diary"})";
             std::filesystem::create_symlink(sandbox() / "dotfile", file);
         }, " is a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(config());
        std::filesystem::create_directories(config() / "app");
        c.make();
        const auto before = readFile(file);
        test::LogCapture log;
        Preferences preferences(config(), "app");
        EXPECT_EQ(preferences.text("dataDirectory"), std::nullopt);
        EXPECT_THAT(log.lines(), ElementsAre("Quillmere: reading preferences failed: " + file.string() + c.told));

        preferences.setFlag("x", false);
        EXPECT_EQ(Preferences(config(), "app").flag("x"), false);
        EXPECT_EQ(readFile(aside), before);
        EXPECT_EQ(std::filesystem::is_symlink(aside), std::string(c.name) == "a link");
        EXPECT_THAT(log.lines(), Contains("Quillmere: moved the preferences file that could not be read to " + aside.string()));
        preferences.setFlag("x", true); // set aside once only
        EXPECT_FALSE(std::filesystem::exists(config() / "app" / "preferences.json.unreadable.2"));
    }
    EXPECT_EQ(readFile(sandbox() / "dotfile"), R"({"dataDirectory": "~/Diary"})");
}

// A file whose read fails says nothing of what it holds: it is kept aside too, not written over.
TEST_F(PreferencesTest, aFileThatFailsToBeReadIsSetAsideByTheNextChange)
{
    const auto file = config() / "app" / "preferences.json";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << R"({"dataDirectory": "~/Diary"})";
    // Another program holds a write lease on the file: opening it to read fails at once. The kernel tells
    // the lease's holder, here this process, with SIGIO.
    struct sigaction ignored{};
    ignored.sa_handler = SIG_IGN;
    struct sigaction previous{};
    ASSERT_EQ(::sigaction(SIGIO, &ignored, &previous), 0);
    FileDescriptor lease(::open(file.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_EQ(::fcntl(lease.get(), F_SETLEASE, F_WRLCK), 0);
    test::LogCapture log;
    Preferences preferences(config(), "app");
    ::fcntl(lease.get(), F_SETLEASE, F_UNLCK);
    lease.reset(-1);
    ::sigaction(SIGIO, &previous, nullptr);
    EXPECT_EQ(preferences.text("dataDirectory"), std::nullopt);
    EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("Quillmere: reading preferences failed: cannot open " + file.string())));

    preferences.setFlag("x", false);
    EXPECT_EQ(readFile(config() / "app" / "preferences.json.unreadable"), R"({"dataDirectory": "~/Diary"})");
    EXPECT_EQ(Preferences(config(), "app").flag("x"), false);
}

TEST_F(PreferencesTest, refusesIdsThatAreNotAFolderName)
{
    for (const char* id : {"", ".", "..", "../app", "a/b"})
        EXPECT_THROW(Preferences(config(), id), std::invalid_argument) << id;
}

TEST_F(PreferencesTest, aFailedWriteThrowsAndKeepsTheValueInMemory)
{
    std::ofstream(sandbox() / "file") << "";
    Preferences preferences(sandbox() / "file", "app");
    EXPECT_THROW(preferences.setText("key", "value"), std::system_error);
    EXPECT_EQ(preferences.text("key"), "value");
}

TEST_F(PreferencesTest, theDefaultFolderFollowsXdgConfigHome)
{
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", config().c_str(), 1);
    EXPECT_EQ(Preferences::defaultFolder(), config());
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(Preferences::defaultFolder(), homeFolder() / ".config");
    if (saved)
        ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}
