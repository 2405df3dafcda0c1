#include "core/storage/DataDirectorySocket.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillmere;
using namespace quillmere::test;

namespace {

// Each test gets a runtime folder of its own, as the session gives one: the user's, closed to others,
// on a path short enough for a socket address.
class DataDirectorySocketTest : public Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            m_savedRuntime = old;
        std::string pattern = "/tmp/qrt-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_runtime = pattern;
        useRuntime(m_runtime.c_str());
    }
    void TearDown() override
    {
        if (m_savedRuntime)
            useRuntime(m_savedRuntime->c_str());
        else
            useRuntime(nullptr);
        std::filesystem::permissions(m_runtime, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(m_runtime);
        Sandbox::TearDown();
    }

    const std::filesystem::path& runtime() const { return m_runtime; }
    static void useRuntime(const char* folder)
    {
        if (folder)
            ::setenv("XDG_RUNTIME_DIR", folder, 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

    std::filesystem::path deepFolder()
    {
        const auto deep = sandbox() / std::string(120, 'd');
        std::filesystem::create_directories(deep);
        return deep;
    }

private:
    std::filesystem::path m_runtime;
    std::optional<std::string> m_savedRuntime;
};

} // namespace

TEST_F(DataDirectorySocketTest, deliversAMessageToTheListenerOfTheFolder)
{
    DataDirectorySocket::Listener listener(sandbox());

    EXPECT_TRUE(DataDirectorySocket::send(sandbox(), "de.orvanto.Quillmere.clip-stored"));
    EXPECT_EQ(listener.receive(), "de.orvanto.Quillmere.clip-stored");
    EXPECT_EQ(listener.receive(), std::nullopt);
}

TEST_F(DataDirectorySocketTest, sendingWithNobodyListeningFailsQuietly)
{
    EXPECT_FALSE(DataDirectorySocket::send(sandbox(), "quit"));
    { DataDirectorySocket::Listener gone(sandbox()); }
    EXPECT_FALSE(std::filesystem::exists(sandbox() / DataDirectorySocket::fileName));
    EXPECT_FALSE(DataDirectorySocket::send(sandbox(), "quit"));
}

TEST_F(DataDirectorySocketTest, refusesEmptyAndOverlongMessages)
{
    DataDirectorySocket::Listener listener(sandbox());

    EXPECT_FALSE(DataDirectorySocket::send(sandbox(), ""));
    EXPECT_FALSE(DataDirectorySocket::send(sandbox(), std::string(DataDirectorySocket::maxMessageBytes + 1, 'x')));
    EXPECT_TRUE(DataDirectorySocket::send(sandbox(), std::string(DataDirectorySocket::maxMessageBytes, 'x')));
    EXPECT_EQ(listener.receive()->size(), DataDirectorySocket::maxMessageBytes);
}

TEST_F(DataDirectorySocketTest, aNewListenerReplacesASocketFileLeftBehind)
{
    // A crashed run leaves its bound socket file behind; the next holder of the lock binds anew.
    const int crashed = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (sandbox() / DataDirectorySocket::fileName).string();
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(crashed, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(crashed);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(DataDirectorySocket::send(sandbox(), "reopen"));

    DataDirectorySocket::Listener second(sandbox());

    EXPECT_TRUE(DataDirectorySocket::send(sandbox(), "reopen"));
    EXPECT_EQ(second.receive(), "reopen");
}

TEST_F(DataDirectorySocketTest, theSocketIsTheOwnersAlone)
{
    DataDirectorySocket::Listener listener(sandbox());
    struct stat status {};
    ASSERT_EQ(::stat((sandbox() / DataDirectorySocket::fileName).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(DataDirectorySocketTest, aFolderTooDeepForASocketFileStillGetsItsMessages)
{
    const auto deep = deepFolder();
    DataDirectorySocket::Listener listener(deep);

    EXPECT_TRUE(DataDirectorySocket::send(deep, "quit"));
    EXPECT_EQ(listener.receive(), "quit");
    EXPECT_FALSE(std::filesystem::exists(deep / DataDirectorySocket::fileName));
    EXPECT_FALSE(DataDirectorySocket::send(deep / "other", "quit"));
}

TEST_F(DataDirectorySocketTest, aFolderTooDeepHasItsSocketFileInTheRuntimeFolderForItsListenersLife)
{
    const auto deep = deepFolder();
    std::vector<std::filesystem::path> files;
    {
        DataDirectorySocket::Listener listener(deep);
        for (const auto& entry : std::filesystem::directory_iterator(runtime()))
            files.push_back(entry.path());
        ASSERT_EQ(files.size(), 1u);
        struct stat status {};
        ASSERT_EQ(::lstat(files[0].c_str(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        // The same folder written another way is the same socket.
        EXPECT_TRUE(DataDirectorySocket::send(sandbox() / "." / std::string(120, 'd'), "reopen"));
        EXPECT_EQ(listener.receive(), "reopen");
    }
    EXPECT_FALSE(std::filesystem::exists(files[0]));
}

TEST_F(DataDirectorySocketTest, aFolderTooDeepHasNoSocketWithoutARuntimeFolderClosedToOthers)
{
    const auto deep = deepFolder();
    const auto open = runtime() / "open";
    std::filesystem::create_directory(open);
    std::filesystem::permissions(open, std::filesystem::perms::owner_all | std::filesystem::perms::group_read
                                           | std::filesystem::perms::group_exec | std::filesystem::perms::others_read
                                           | std::filesystem::perms::others_exec);
    const auto closed = runtime() / "closed";
    std::filesystem::create_directory(closed);
    std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
    std::filesystem::create_directory_symlink(closed, runtime() / "link");
    std::ofstream(runtime() / "file") << "x";
    const std::optional<std::string> runtimes[] = {
        std::nullopt, std::string(), std::string("relative/run"), open.string(), (runtime() / "link").string(),
        (runtime() / "file").string(), (runtime() / "missing").string(),
    };
    for (const auto& folder : runtimes) {
        useRuntime(folder ? folder->c_str() : nullptr);
        EXPECT_THROW(DataDirectorySocket::Listener{deep}, std::system_error) << folder.value_or("unset");
        EXPECT_FALSE(DataDirectorySocket::send(deep, "quit")) << folder.value_or("unset");
    }
    EXPECT_TRUE(std::filesystem::is_empty(closed));
    EXPECT_TRUE(std::filesystem::is_empty(open));
}

TEST_F(DataDirectorySocketTest, ignoresMessagesFromAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "sending as another user needs root";
    const auto folder = sandbox() / "d";
    std::filesystem::create_directories(folder);
    DataDirectorySocket::Listener listener(folder);
    // Open the folder and the socket to everyone, so only the sender check stands in the way.
    std::filesystem::permissions(sandbox(), std::filesystem::perms::all);
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    std::filesystem::permissions(folder / DataDirectorySocket::fileName, std::filesystem::perms::all);

    const pid_t child = ::fork();
    if (child == 0) {
        const bool sent = ::setgid(65534) == 0 && ::setuid(65534) == 0 && DataDirectorySocket::send(folder, "quit");
        ::_exit(sent ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user could not send";

    EXPECT_EQ(listener.receive(), std::nullopt);
    EXPECT_TRUE(DataDirectorySocket::send(folder, "reopen"));
    EXPECT_EQ(listener.receive(), "reopen");
}

TEST_F(DataDirectorySocketTest, anotherUserCannotTakeTheSocketOfAFolderTooDeepFirst)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    const auto deep = deepFolder();
    std::filesystem::permissions(sandbox(), std::filesystem::perms::all);
    std::filesystem::permissions(deep, std::filesystem::perms::all);

    // The other user, with the owner's environment, tries to listen first and then to send.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        try {
            DataDirectorySocket::Listener taken(deep);
            ::_exit(0);
        } catch (const std::system_error&) {
        }
        ::_exit(DataDirectorySocket::send(deep, "quit") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the other user took the socket or sent to it";

    DataDirectorySocket::Listener listener(deep);
    EXPECT_TRUE(DataDirectorySocket::send(deep, "reopen"));
    EXPECT_EQ(listener.receive(), "reopen");
}
