#include "core/base/Log.h"

#include <mutex>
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
    std::call_once(opened, [] { openlog("quillmere", LOG_PID, LOG_USER); });
    syslog(LOG_NOTICE, "%.*s", static_cast<int>(text.size()), text.data());
    if (isatty(STDERR_FILENO))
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
