// One clip as the browser makes it: starting the clip host, sending it a clip, and reading its reply,
// on a database that holds a year of heavy use.
#include "bench/support/YearOfUse.h"
#include "core/notes/ClipMessage.h"
#include "core/notes/HostManifest.h"
#include "core/notes/NativeMessaging.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace quillmere;
using quillmere::bench::YearOfUse;

namespace {

const std::string host = std::string(QUILLMERE_BUNDLE_DIR) + "/" + std::string(HostManifest::hostRelativePath);

// Starts the host as the browser does, writes the framed clip, and returns the framed reply once the host ended.
std::string roundTrip(const std::string& frame)
{
    std::vector<std::string> arguments{host, HostManifest::allowedOrigin(), "--data-directory", YearOfUse::shared().string()};
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipes");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, in[0], 0);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, host.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    ::close(in[0]);
    ::close(out[1]);
    if (error != 0)
        throw std::runtime_error("cannot start " + host);
    [[maybe_unused]] const ssize_t written = ::write(in[1], frame.data(), frame.size());
    ::close(in[1]);
    std::string reply;
    char buffer[512];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        reply.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    ::waitpid(pid, nullptr, 0);
    return reply;
}

void clipRoundTrip(benchmark::State& state)
{
    YearOfUse::shared(); // built outside the timing
    const std::string expected = NativeMessaging::frame(R"({"ok":true})");
    const std::string markdown = "# Quarterly report\n\n" + std::string(20'000, 'x');
    int page = 0;
    for (auto _ : state) {
        const double now = static_cast<double>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
        const ClipMessage clip{"https://docs.example.com/d/" + std::to_string(page++), "Quarterly report", markdown, now,
                               ClipBrowser::chrome};
        if (roundTrip(NativeMessaging::frame(clip.json())) != expected) {
            state.SkipWithError("the clip host did not store the clip");
            break;
        }
    }
}

} // namespace

BENCHMARK(clipRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
