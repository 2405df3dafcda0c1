#include "core/platform/Preferences.h"

#include "core/base/FileDescriptor.h"
#include "core/base/ReadFile.h"
#include "core/platform/HomeFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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
    ASSERT_TRUE(preferences.flush(test::patience));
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
        ASSERT_TRUE(preferences.flush(test::patience));
        EXPECT_EQ(Preferences(config(), "app").flag("x"), false);
        EXPECT_EQ(readFile(aside), before);
        EXPECT_EQ(std::filesystem::is_symlink(aside), std::string(c.name) == "a link");
        EXPECT_THAT(log.lines(), Contains("Quillmere: moved the preferences file that could not be read to " + aside.string()));
        preferences.setFlag("x", true); // set aside once only
        ASSERT_TRUE(preferences.flush(test::patience));
        EXPECT_EQ(Preferences(config(), "app").flag("x"), true);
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
    ASSERT_TRUE(preferences.flush(test::patience));
    EXPECT_EQ(readFile(config() / "app" / "preferences.json.unreadable"), R"({"dataDirectory": "~/Diary"})");
    EXPECT_EQ(Preferences(config(), "app").flag("x"), false);
}

TEST_F(PreferencesTest, refusesIdsThatAreNotAFolderName)
{
    for (const char* id : {"", ".", "..", "../app", "a/b"})
        EXPECT_THROW(Preferences(config(), id), std::invalid_argument) << id;
}

// The caller hears nothing of a failed write: the log does, and the next change writes every value.
TEST_F(PreferencesTest, aFailedWriteIsLoggedAndKeepsTheValueForTheNextChange)
{
    std::ofstream(sandbox() / "file") << "";
    test::LogCapture log;
    Preferences preferences(sandbox() / "file", "app");
    preferences.setText("key", "value");
    ASSERT_TRUE(preferences.flush(test::patience));
    EXPECT_EQ(preferences.text("key"), "value");
    EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("Quillmere: writing preferences failed: ")));

    std::filesystem::remove(sandbox() / "file");
    preferences.setText("other", "too");
    ASSERT_TRUE(preferences.flush(test::patience));
    const Preferences reopened(sandbox() / "file", "app");
    EXPECT_EQ(reopened.text("key"), "value");
    EXPECT_EQ(reopened.text("other"), "too");
}

// Setting what a key holds, or removing a key that is not there, leaves the file as it is: its inode
// stays, where a replacement is a new file. A value of another kind is a change.
TEST_F(PreferencesTest, aChangeThatLeavesTheValuesAsTheyAreWritesNothing)
{
    const auto file = config() / "app" / "preferences.json";
    const struct {
        const char* name;
        const char* stored;
        std::function<void(Preferences&)> change;
        bool writes;
    } cases[] = {
        {"the same text", R"({"pane": "notes"})", [](Preferences& p) { p.setText("pane", "notes"); }, false},
        {"the same flag", R"({"shown": true})", [](Preferences& p) { p.setFlag("shown", true); }, false},
        {"the same whole number", R"({"state": 2})", [](Preferences& p) { p.setInteger("state", 2); }, false},
        {"the same number", R"({"split": 0.25})", [](Preferences& p) { p.setNumber("split", 0.25); }, false},
        {"removing a missing key", R"({"pane": "notes"})", [](Preferences& p) { p.remove("view"); }, false},
        {"another text", R"({"pane": "notes"})", [](Preferences& p) { p.setText("pane", "storage"); }, true},
        {"a number for a whole number", R"({"state": 2})", [](Preferences& p) { p.setNumber("state", 2.0); }, true},
        {"a text for a flag", R"({"shown": true})", [](Preferences& p) { p.setText("shown", "true"); }, true},
        {"removing a key", R"({"pane": "notes"})", [](Preferences& p) { p.remove("pane"); }, true},
    };
    const auto inode = [&] {
        struct stat info{};
        EXPECT_EQ(::stat(file.c_str(), &info), 0);
        return info.st_ino;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << c.stored;
        Preferences preferences(config(), "app");
        const auto before = inode();
        c.change(preferences);
        ASSERT_TRUE(preferences.flush(test::patience));
        EXPECT_EQ(inode() != before, c.writes);
    }
}

// What the callers' thread does is keep the value; the disk is the writing thread's. While a write is
// held up, later changes wait, and only the newest of them is written after it.
TEST_F(PreferencesTest, writesOnAThreadOfItsOwnAndOnlyTheNewestOfTheChangesThatWaited)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    std::vector<std::string> written;
    std::thread::id writer;
    Preferences preferences(config(), "app", [&](const std::filesystem::path&, std::string_view bytes) {
        std::unique_lock lock(mutex);
        writer = std::this_thread::get_id();
        written.emplace_back(bytes);
        changed.notify_all();
        // Bounded, so that a write on the caller's thread fails the test instead of hanging it.
        changed.wait_for(lock, test::patience, [&] { return released; });
    });
    preferences.setText("view", "timeline");
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, test::patience, [&] { return written.size() == 1; }));
    }
    preferences.setText("view", "apps");
    preferences.setText("view", "summary");
    EXPECT_EQ(preferences.text("view"), "summary");
    EXPECT_FALSE(preferences.flush(std::chrono::milliseconds(5)));
    {
        std::lock_guard lock(mutex);
        released = true;
        EXPECT_NE(writer, std::this_thread::get_id());
    }
    changed.notify_all();
    ASSERT_TRUE(preferences.flush(test::patience));
    std::lock_guard lock(mutex);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(Json::parse(written[0]), Json::parse(R"({"view": "timeline"})"));
    EXPECT_EQ(Json::parse(written[1]), Json::parse(R"({"view": "summary"})"));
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
