#include "core/storage/DataDirectorySocket.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillmere;
using namespace quillmere::test;

namespace {

class DataDirectorySocketTest : public Sandbox {};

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
    const auto deep = sandbox() / std::string(120, 'd');
    std::filesystem::create_directories(deep);
    DataDirectorySocket::Listener listener(deep);

    EXPECT_TRUE(DataDirectorySocket::send(deep, "quit"));
    EXPECT_EQ(listener.receive(), "quit");
    EXPECT_FALSE(std::filesystem::exists(deep / DataDirectorySocket::fileName));
    EXPECT_FALSE(DataDirectorySocket::send(deep / "other", "quit"));
}

class DataDirectorySocketSenderTest : public Sandbox, public testing::WithParamInterface<std::size_t> {};

TEST_P(DataDirectorySocketSenderTest, ignoresMessagesFromAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "sending as another user needs root";
    // The parameter is the length of a sub-folder's name: a long one gives an abstract socket.
    const auto folder = sandbox() / std::string(GetParam(), 'd');
    std::filesystem::create_directories(folder);
    DataDirectorySocket::Listener listener(folder);
    // Open the folder and the socket to everyone, so only the sender check stands in the way.
    std::filesystem::permissions(sandbox(), std::filesystem::perms::all);
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    if (std::filesystem::exists(folder / DataDirectorySocket::fileName))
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

INSTANTIATE_TEST_SUITE_P(SocketFileAndAbstract, DataDirectorySocketSenderTest, testing::Values(std::size_t{1}, std::size_t{120}));
