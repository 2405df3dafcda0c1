// quillmere-clip-host: the native messaging host the browser starts for each clip of our extension.
#include "clip-host/ClipHost.h"
#include "core/base/Log.h"
#include "core/notes/ClipIntake.h"
#include "core/notes/NativeMessaging.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

using namespace quillmere;

namespace {

std::filesystem::path ownExecutable(const char* argument0)
{
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return executable;
    executable = std::filesystem::weakly_canonical(argument0 ? argument0 : "", error);
    return error ? std::filesystem::path(argument0 ? argument0 : "") : executable;
}

void writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The browser reads standard output as frames and shows nothing of standard error: the program
    // logs nothing, and a browser that went away must not end it with a signal.
    Log::setSink([](std::string_view) {});
    std::signal(SIGPIPE, SIG_IGN);

    std::string reply;
    try {
        const ClipHost host(std::vector<std::string>(argv, argv + argc), ownExecutable(argc > 0 ? argv[0] : nullptr));
        reply = host.run(STDIN_FILENO).json();
    } catch (const std::exception& error) {
        reply = ClipReply::refused(ClipReply::Code::storeFailed, std::string(ClipIntake::storeFailedPrefix) + error.what())
                    .json();
    }
    writeAll(STDOUT_FILENO, NativeMessaging::frame(reply));
    return 0;
}
