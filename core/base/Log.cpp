#include "core/base/Log.h"

#include "core/base/FileDescriptor.h"

#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace quillmere::Log {

namespace {

std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

Sink& currentSink()
{
    static Sink sink;
    return sink;
}

void systemLog(std::string_view text)
{
    static std::once_flag opened;
    static bool unheard = false;
    std::call_once(opened, [] {
        openlog("quillmere", LOG_PID, LOG_USER);
        unheard = !listensAt("/dev/log");
    });
    syslog(LOG_NOTICE, "%.*s", static_cast<int>(text.size()), text.data());
    if (unheard || isatty(STDERR_FILENO))
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

} // namespace

void line(std::string_view text)
{
    Sink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (sink)
        sink(text);
    else
        systemLog(text);
}

bool listensAt(const std::filesystem::path& socket)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& path = socket.native();
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    // As syslog(3) connects: a datagram socket, else a stream one.
    for (const int type : {SOCK_DGRAM, SOCK_STREAM}) {
        const FileDescriptor connection(::socket(AF_UNIX, type | SOCK_CLOEXEC, 0));
        if (connection.get() >= 0
            && ::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return true;
    }
    return false;
}

Sink setSink(Sink sink)
{
    std::lock_guard lock(sinkMutex());
    return std::exchange(currentSink(), std::move(sink));
}

void failure(std::string_view work, std::string_view error)
{
    line("Quillmere: " + std::string(work) + " failed: " + std::string(error));
}

void failure(std::string_view work, const std::exception& error)
{
    failure(work, std::string_view(error.what()));
}

} // namespace quillmere::Log
