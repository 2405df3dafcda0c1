#include "core/storage/DataDirectory.h"

#include "core/base/ReadFile.h"
#include "core/platform/HomeFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Sandbox.h"
#include "tests/support/UnqueuedTime.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

using namespace quillmere;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class DataDirectoryTest : public test::Sandbox {
protected:
    std::filesystem::path folder() const { return sandbox() / "data"; }
    std::filesystem::path lockFile() const { return folder() / "quillmere.lock"; }

    void writeText(const std::filesystem::path& file, const std::string& text) const
    {
        std::ofstream(file, std::ios::binary) << text;
    }

    mode_t modeOf(const std::filesystem::path& path) const
    {
        struct stat info{};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }
};

// A child process that holds the folder's lock until the parent closes `release`.
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& folder)
    {
        int ready[2];
        int release[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            DataDirectoryLock lock = DataDirectory::lock(folder);
            const char held = lock.isHeld() ? 'y' : 'n';
            [[maybe_unused]] auto written = ::write(ready[1], &held, 1);
            char ignored;
            [[maybe_unused]] auto read = ::read(release[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char held = 'n';
        EXPECT_EQ(::read(ready[0], &held, 1), 1);
        ::close(ready[0]);
        m_held = held == 'y';
    }

    ~LockHolder() { end(); }

    pid_t pid() const { return m_pid; }
    bool held() const { return m_held; }

    // Lets the child end and waits for it.
    void end()
    {
        if (m_pid <= 0)
            return;
        ::close(m_release);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_held = false;
};

} // namespace

TEST_F(DataDirectoryTest, doesNotLockAFolderAnotherProcessHoldsAndTakesItOnceThatProcessEnds)
{
    DataDirectory::prepare(folder());
    LockHolder holder(folder());
    ASSERT_TRUE(holder.held());

    try {
        DataDirectory::lock(folder());
        FAIL() << "the folder was locked twice";
    } catch (const DataDirectoryError& error) {
        EXPECT_EQ(error, DataDirectoryError::inUse(folder()));
        EXPECT_EQ(std::string(error.what()), "Data directory in use by another Quillmere: " + folder().string());
    }
    EXPECT_EQ(DataDirectory::lockOwner(folder()), (DataDirectory::Owner{holder.pid(), "Quillmere"}));

    holder.end();
    const DataDirectoryLock lock = DataDirectory::lock(folder());
    EXPECT_TRUE(lock.isHeld());
    EXPECT_EQ(DataDirectory::lockOwner(folder()), (DataDirectory::Owner{::getpid(), "Quillmere"}));
}

TEST_F(DataDirectoryTest, aReleasedLockCanBeTakenAgainAndReleasingTwiceIsHarmless)
{
    DataDirectory::prepare(folder());
    DataDirectoryLock first = DataDirectory::lock(folder());
    ASSERT_TRUE(first.isHeld());
    EXPECT_THROW(DataDirectory::lock(folder()), DataDirectoryError);
    first.release();
    first.release();
    EXPECT_FALSE(first.isHeld());
    EXPECT_TRUE(DataDirectory::lock(folder()).isHeld());
}

TEST_F(DataDirectoryTest, lockReplacesALongerEarlierTextWithExactlyTwoLinesInAnOwnerOnlyFile)
{
    DataDirectory::prepare(folder());
    writeText(lockFile(), "123456789\nSome Much Longer Application Name\nand more\n");
    const DataDirectoryLock lock = DataDirectory::lock(folder());
    ASSERT_TRUE(lock.isHeld());
    EXPECT_EQ(readFile(lockFile()), std::to_string(::getpid()) + "\nQuillmere\n");

    const auto fresh = sandbox() / "fresh";
    DataDirectory::prepare(fresh);
    const DataDirectoryLock second = DataDirectory::lock(fresh);
    EXPECT_EQ(modeOf(fresh / "quillmere.lock"), 0600u);
}

TEST_F(DataDirectoryTest, lockDoesNotFollowASymbolicLinkAndGoesOnWithoutALock)
{
    DataDirectory::prepare(folder());
    const auto target = sandbox() / "elsewhere";
    writeText(target, "precious");
    std::filesystem::create_symlink(target, lockFile());
    test::LogCapture log;

    const DataDirectoryLock lock = DataDirectory::lock(folder());

    EXPECT_FALSE(lock.isHeld());
    EXPECT_EQ(readFile(target), "precious");
    EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("Quillmere: cannot open " + lockFile().string() + ": ")));
}

TEST_F(DataDirectoryTest, lockOfAFolderThatCannotHoldTheFileIsLoggedAndUnheld)
{
    test::LogCapture log;
    const DataDirectoryLock lock = DataDirectory::lock(sandbox() / "missing");
    EXPECT_FALSE(lock.isHeld());
    EXPECT_THAT(log.lines(), ElementsAre("Quillmere: cannot open " + (sandbox() / "missing" / "quillmere.lock").string()
                                         + ": No such file or directory"));
}

TEST_F(DataDirectoryTest, lockOwnerReadsOnlyWellFormedFiles)
{
    struct Case {
        std::string text;
        std::optional<DataDirectory::Owner> owner;
    };
    const std::vector<Case> cases = {
        {"4711\nQuillmere\n", DataDirectory::Owner{4711, "Quillmere"}},
        {"4711\nQuillmere", DataDirectory::Owner{4711, "Quillmere"}},
        {"4711\nQuillmere\nleft over\n", DataDirectory::Owner{4711, "Quillmere"}},
        {"+12\nName with blanks\n", DataDirectory::Owner{12, "Name with blanks"}},
        {"-3\nx\n", DataDirectory::Owner{-3, "x"}},
        {"2147483647\nx\n", DataDirectory::Owner{2147483647, "x"}},
        {"4711\n\n", std::nullopt},
        {"4711", std::nullopt},
        {"Quillmere\n4711\n", std::nullopt},
        {"4711\r\nQuillmere\n", std::nullopt},
        {" 4711\nQuillmere\n", std::nullopt},
        {"+-4711\nQuillmere\n", std::nullopt},
        {"2147483648\nQuillmere\n", std::nullopt},
        {"\nQuillmere\n", std::nullopt},
        {"4711\nQuill\xffmere\n", std::nullopt},
        {"", std::nullopt},
        // A name line ended the Windows way.
        {"4711\nQuillmere\r\n", DataDirectory::Owner{4711, "Quillmere"}},
        {"4711\nQuillmere\r", DataDirectory::Owner{4711, "Quillmere"}},
        {"4711\n\r\n", std::nullopt},
        // Names too long for an alert are cut to 256 bytes, never inside a character; what lies beyond
        // is not read.
        {"4711\n" + std::string(10'000'000, 'x') + "\n", DataDirectory::Owner{4711, std::string(256, 'x')}},
        {"4711\n" + std::string(255, 'x') + "\u00e9\n", DataDirectory::Owner{4711, std::string(255, 'x')}},
        {"4711\n" + std::string(254, 'x') + "\u00e9\n", DataDirectory::Owner{4711, std::string(254, 'x') + "\u00e9"}},
        {"4711\n" + std::string(300, 'x') + "\xff\n", DataDirectory::Owner{4711, std::string(256, 'x')}},
        // Leading zeros are fine, but no number line runs on for long.
        {"0004711\nx\n", DataDirectory::Owner{4711, "x"}},
        {std::string(40, '0') + "4711\nx\n", std::nullopt},
    };
    DataDirectory::prepare(folder());
    for (const auto& c : cases) {
        writeText(lockFile(), c.text);
        EXPECT_EQ(DataDirectory::lockOwner(folder()), c.owner)
            << testing::PrintToString(c.text.substr(0, 64)) << " of " << c.text.size() << " bytes";
    }
    std::filesystem::remove(lockFile());
    EXPECT_EQ(DataDirectory::lockOwner(folder()), std::nullopt);
}

TEST_F(DataDirectoryTest, waitForLockWithNoTimeOutTriesOnce)
{
    DataDirectory::prepare(folder());
    const DataDirectoryLock held = DataDirectory::lock(folder());
    const auto started = test::unqueuedTime();
    EXPECT_THROW(DataDirectory::waitForLock(folder(), Seconds(0), {}), DataDirectoryError);
    // Its own time: one try and no wait, however long a busy machine keeps it from a core.
    EXPECT_LT(test::unqueuedTime() - started, std::chrono::milliseconds(150));
}

TEST_F(DataDirectoryTest, waitForLockTakesTheLockOnceItIsReleased)
{
    DataDirectory::prepare(folder());
    DataDirectoryLock held = DataDirectory::lock(folder());
    std::optional<DataDirectoryLock> taken;
    std::jthread waiter([&] { taken = DataDirectory::waitForLock(folder(), Seconds(10), {}); });
    // Usually the first attempt has failed by now and the lock is taken at the next try.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    held.release();
    waiter.join();
    ASSERT_TRUE(taken.has_value());
    EXPECT_TRUE(taken->isHeld());
}

TEST_F(DataDirectoryTest, waitForLockEndsWithoutALockWhenCancelled)
{
    DataDirectory::prepare(folder());
    const DataDirectoryLock held = DataDirectory::lock(folder());
    std::stop_source cancel;
    std::optional<DataDirectoryLock> taken;
    bool returned = false;
    std::jthread waiter([&] {
        taken = DataDirectory::waitForLock(folder(), Seconds(10), cancel.get_token());
        returned = true;
    });
    cancel.request_stop();
    waiter.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(taken.has_value());
}

TEST_F(DataDirectoryTest, prepareCreatesEveryMissingLevelOwnerOnly)
{
    const auto nested = sandbox() / "a" / "b" / "c";
    DataDirectory::prepare(nested);
    EXPECT_EQ(modeOf(sandbox() / "a"), 0700u);
    EXPECT_EQ(modeOf(sandbox() / "a" / "b"), 0700u);
    EXPECT_EQ(modeOf(nested), 0700u);

    std::filesystem::permissions(nested, std::filesystem::perms::owner_all | std::filesystem::perms::group_read);
    DataDirectory::prepare(nested);
    EXPECT_EQ(modeOf(nested), 0740u);
}

TEST_F(DataDirectoryTest, prepareRefusesAPathThatCannotBeAFolder)
{
    const auto file = sandbox() / "file";
    writeText(file, "");
    for (const auto& path : {file, file / "data"}) {
        try {
            DataDirectory::prepare(path);
            FAIL() << path;
        } catch (const DataDirectoryError& error) {
            EXPECT_EQ(error, DataDirectoryError::notWritable(path));
            EXPECT_EQ(std::string(error.what()), "Data directory not writable: " + path.string());
        }
    }
}

TEST_F(DataDirectoryTest, resolveExpandsATildeAndFallsBackToTheDefault)
{
    Preferences defaults(sandbox() / "config", "de.orvanto.Quillmere");
    EXPECT_EQ(DataDirectory::resolve(defaults), DataDirectory::defaultURL());
    defaults.setText("dataDirectory", "");
    EXPECT_EQ(DataDirectory::resolve(defaults), DataDirectory::defaultURL());
    defaults.setText("dataDirectory", "~/Diary");
    EXPECT_EQ(DataDirectory::resolve(defaults), homeFolder() / "Diary");
    defaults.setText("dataDirectory", " ");
    EXPECT_EQ(DataDirectory::resolve(defaults), std::filesystem::current_path() / " ");
    EXPECT_EQ(DataDirectory::defaultURL(), homeFolder() / ".config" / "quillmere");
}

TEST_F(DataDirectoryTest, setOverrideIsWhatAnotherApplicationResolvesByItsId)
{
    {
        Preferences app(sandbox() / "config", "de.orvanto.Quillmere");
        DataDirectory::setOverride(sandbox() / "chosen", app);
    }
    EXPECT_EQ(DataDirectory::resolve("de.orvanto.Quillmere", sandbox() / "config"), sandbox() / "chosen");
    {
        Preferences app(sandbox() / "config", "de.orvanto.Quillmere");
        DataDirectory::setOverride(std::nullopt, app);
    }
    EXPECT_EQ(DataDirectory::resolve("de.orvanto.Quillmere", sandbox() / "config"), DataDirectory::defaultURL());
    EXPECT_EQ(DataDirectory::resolve("../escape", sandbox() / "config"), DataDirectory::defaultURL());
}

TEST_F(DataDirectoryTest, enclosingAppBundleIdComesFromTheNearestBundleJson)
{
    const auto bundle = sandbox() / "opt" / "Quillmere";
    std::filesystem::create_directories(bundle / "libexec");
    writeText(bundle / "bundle.json", R"({"id": "de.orvanto.Quillmere", "name": "Quillmere", "version": "1.0"})");
    writeText(bundle / "libexec" / "quillmere-clip-host", "");
    EXPECT_EQ(DataDirectory::enclosingAppBundleID(bundle / "libexec" / "quillmere-clip-host"), "de.orvanto.Quillmere");
    EXPECT_EQ(DataDirectory::enclosingAppBundleID(bundle / "libexec" / "." / ".." / "libexec" / "quillmere-clip-host"),
              "de.orvanto.Quillmere");

    const auto inner = bundle / "Plugins" / "Inner";
    std::filesystem::create_directories(inner);
    writeText(inner / "bundle.json", R"({"id": "de.orvanto.Inner"})");
    EXPECT_EQ(DataDirectory::enclosingAppBundleID(inner / "tool"), "de.orvanto.Inner");

    writeText(inner / "bundle.json", R"({"id": 7})");
    EXPECT_EQ(DataDirectory::enclosingAppBundleID(inner / "tool"), std::nullopt);
    writeText(inner / "bundle.json", "not json");
    EXPECT_EQ(DataDirectory::enclosingAppBundleID(inner / "tool"), std::nullopt);

    EXPECT_EQ(DataDirectory::enclosingAppBundleID(sandbox() / "bin" / "quillmere-clip-host"), std::nullopt);
    EXPECT_EQ(DataDirectory::enclosingAppBundleID("tool"), std::nullopt);
}

TEST_F(DataDirectoryTest, isSameLocationIgnoresTrailingSlashesAndFollowsSymbolicLinks)
{
    std::filesystem::create_directories(folder());
    std::filesystem::create_directory_symlink(folder(), sandbox() / "link");
    EXPECT_TRUE(DataDirectory::isSameLocation(folder(), folder().string() + "/"));
    EXPECT_TRUE(DataDirectory::isSameLocation(folder(), folder().string() + "//"));
    EXPECT_TRUE(DataDirectory::isSameLocation(sandbox() / "link", folder()));
    EXPECT_TRUE(DataDirectory::isSameLocation(sandbox() / "x" / ".." / "data", folder()));
    EXPECT_TRUE(DataDirectory::isSameLocation("/", "/"));
    EXPECT_FALSE(DataDirectory::isSameLocation(folder(), sandbox()));
}
