// One clip as the browser makes it: starting the clip host, sending it a clip, and reading its reply,
// on a database that holds a year of heavy use; and the host's peak memory for clips of 8 and 60 MB.
#include "bench/support/YearOfUse.h"
#include "core/notes/ClipMessage.h"
#include "core/notes/HostManifest.h"
#include "core/notes/NativeMessaging.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace quillmere;
using quillmere::bench::YearOfUse;

namespace {

const std::string host = std::string(QUILLMERE_BUNDLE_DIR) + "/" + std::string(HostManifest::hostRelativePath);

struct HostRun {
    std::string reply;
    long peakKilobytes = 0; // the host's largest resident set
};

// Starts the host as the browser does, writes the framed clip (or hands it the open file `input`), and returns
// the framed reply once the host ended.
HostRun roundTrip(const std::string& frame, const std::filesystem::path& folder, int input = -1)
{
    std::vector<std::string> arguments{host, HostManifest::allowedOrigin(), "--data-directory", folder.string()};
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipes");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, input >= 0 ? input : in[0], 0);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, host.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    ::close(in[0]);
    ::close(out[1]);
    if (error != 0)
        throw std::runtime_error("cannot start " + host);
    for (std::size_t done = 0; done < frame.size();) {
        const ssize_t written = ::write(in[1], frame.data() + done, frame.size() - done);
        if (written <= 0)
            break;
        done += static_cast<std::size_t>(written);
    }
    ::close(in[1]);
    HostRun run;
    char buffer[512];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        run.reply.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    rusage usage{};
    ::wait4(pid, nullptr, 0, &usage);
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

double nowMillis()
{
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

// Page text as a converter makes it: lines of words from a large vocabulary, quotes, numbers.
std::string pageText(std::size_t bytes)
{
    std::string vocabulary[4096];
    std::uint32_t seed = 7;
    const auto next = [&seed] { return seed = seed * 1103515245 + 12345, (seed >> 8) & 0xffff; };
    for (auto& word : vocabulary) {
        const std::size_t length = 2 + next() % 10;
        for (std::size_t i = 0; i < length; ++i)
            word += static_cast<char>('a' + next() % 26);
    }
    std::string text;
    text.reserve(bytes + 200);
    while (text.size() < bytes) {
        text += "- ";
        for (int i = 0, words = 5 + static_cast<int>(next() % 15); i < words; ++i)
            text += vocabulary[next() % 4096] + " ";
        text += "\"Straße\" " + std::to_string(next()) + "\n";
    }
    return text;
}

void clipRoundTrip(benchmark::State& state)
{
    YearOfUse::shared(); // built outside the timing
    const std::string expected = NativeMessaging::frame(R"({"ok":true})");
    const std::string markdown = "# Quarterly report\n\n" + std::string(20'000, 'x');
    int page = 0;
    for (auto _ : state) {
        const ClipMessage clip{"https://docs.example.com/d/" + std::to_string(page++), "Quarterly report", markdown,
                               nowMillis(), ClipBrowser::chrome};
        if (roundTrip(NativeMessaging::frame(clip.json()), YearOfUse::shared()).reply != expected) {
            state.SkipWithError("the clip host did not store the clip");
            break;
        }
    }
}

// One clip of state.range(0) MB into a fresh data folder; the counters give the host's peak resident
// memory beside the bound it keeps, twice the frame and 40 MB. The host reads the frame from a file:
// a started program's peak counts the memory of its starter until it runs, so the benchmark holds
// next to nothing then.
void bigClipPeakMemory(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / ("quillmere-clip-bench-" + std::to_string(::getpid()));
    const auto frameFile = folder.string() + ".frame";
    std::size_t frameBytes = 0;
    {
        const std::string frame = NativeMessaging::frame(
            ClipMessage{"https://docs.example.com/big", "A big page",
                        pageText(static_cast<std::size_t>(state.range(0)) * 1'000'000), nowMillis(), ClipBrowser::chrome}
                .json());
        frameBytes = frame.size();
        std::ofstream(frameFile, std::ios::binary) << frame;
    }
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream("/proc/self/clear_refs") << "5"; // this process's own peak starts afresh
        const int input = ::open(frameFile.c_str(), O_RDONLY | O_CLOEXEC);
        state.ResumeTiming();
        const HostRun run = roundTrip({}, folder, input);
        ::close(input);
        if (run.reply != NativeMessaging::frame(R"({"ok":true})")) {
            state.SkipWithError("the clip host did not store the clip");
            break;
        }
        peak = std::max(peak, run.peakKilobytes);
    }
    std::filesystem::remove_all(folder);
    std::filesystem::remove(frameFile);
    state.counters["frame_MB"] = static_cast<double>(frameBytes) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) * 1024 / 1e6;
    state.counters["bound_MB"] = 2 * static_cast<double>(frameBytes) / 1e6 + 40;
}

} // namespace

BENCHMARK(clipRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bigClipPeakMemory)->Arg(8)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
