#include "core/base/Log.h"

#include "core/base/FileDescriptor.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <fstream>
#include <string>

using namespace quillmere;

namespace {

class LogTest : public test::Sandbox {
protected:
    // A socket of the type bound at the path, as a system log binds /dev/log.
    FileDescriptor bound(int type, const std::filesystem::path& path)
    {
        FileDescriptor socket(::socket(AF_UNIX, type | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.native().copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        if (type == SOCK_STREAM)
            EXPECT_EQ(::listen(socket.get(), 1), 0);
        return socket;
    }
};

TEST_F(LogTest, aSystemLogListensAtADatagramOrAStreamSocket)
{
    const FileDescriptor datagrams = bound(SOCK_DGRAM, sandbox() / "datagrams");
    const FileDescriptor stream = bound(SOCK_STREAM, sandbox() / "stream");
    EXPECT_TRUE(Log::listensAt(sandbox() / "datagrams"));
    EXPECT_TRUE(Log::listensAt(sandbox() / "stream"));
}

// Without journald or a syslog daemon, syslog(3) drops every line without a word.
TEST_F(LogTest, noSystemLogListensWhereNothingIsBoundOrItsSocketWasClosed)
{
    bound(SOCK_DGRAM, sandbox() / "closed");
    std::ofstream(sandbox() / "file") << "not a socket";
    EXPECT_FALSE(Log::listensAt(sandbox() / "closed"));
    EXPECT_FALSE(Log::listensAt(sandbox() / "file"));
    EXPECT_FALSE(Log::listensAt(sandbox() / "missing"));
    EXPECT_FALSE(Log::listensAt(sandbox() / std::string(200, 'x')));
}

} // namespace
