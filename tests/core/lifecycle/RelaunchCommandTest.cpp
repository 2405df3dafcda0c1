#include "core/lifecycle/RelaunchCommand.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::int64_t wallNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

pid_t spawn(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const auto& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

bool hasChild(pid_t pid)
{
    const std::string children = readFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    return children.find_first_not_of(' ') != std::string::npos;
}

class RelaunchCommandTest : public Sandbox {};

} // namespace

TEST_F(RelaunchCommandTest, passesTheProcessAndThePathAsArgumentsOfAFixedScript)
{
    const RelaunchCommand command(4242, "/opt/Quill mere/it's \"here\" $(x)/quillmere");

    EXPECT_EQ(command.executable, "/bin/sh");
    EXPECT_THAT(command.arguments,
                ElementsAre("-c",
                            "n=0; while kill -0 \"$1\" 2>/dev/null && [ $n -lt 150 ]; do sleep 0.2; n=$((n+1)); done; "
                            "exec \"$2\" --open-storage-settings",
                            "relaunch", "4242", "/opt/Quill mere/it's \"here\" $(x)/quillmere"));
}

TEST_F(RelaunchCommandTest, startsTheApplicationWithTheFlagOnceTheOldProcessHasEnded)
{
    // A stand-in for the application in a folder whose name the shell must not interpret; it writes
    // its arguments, when it started, its process and session ids and where its input comes from.
    const fs::path folder = sandbox() / "Quill mere's \"app\" $(touch injected) `x`";
    const fs::path report = sandbox() / "started";
    const fs::path standIn = folder / "quillmere";
    fs::create_directories(folder);
    std::ofstream(standIn) << "#!/bin/sh\n"
                           << "{ echo \"$*\"; date +%s%N; echo $$; cut -d' ' -f6 /proc/$$/stat; "
                              "readlink /proc/$$/fd/0; readlink /proc/$$/fd/2; } > '"
                           << report.string() << ".part' && mv '" << report.string() << ".part' '"
                           << report.string() << "'\n";
    fs::permissions(standIn, fs::perms::owner_all);
    const pid_t old = spawn({"/bin/sleep", "30"});

    const pid_t relaunch = RelaunchCommand(old, standIn).start();
    // The shell is waiting: it runs its sleep between two checks of the old process.
    ASSERT_TRUE(waitUntil([&] { return hasChild(relaunch); }));
    EXPECT_FALSE(fs::exists(report));

    ::kill(old, SIGTERM);
    ASSERT_EQ(::waitpid(old, nullptr, 0), old);
    const std::int64_t oldEnded = wallNanoseconds();
    ASSERT_TRUE(waitUntil([&] { return fs::exists(report); }));
    int status = 0;
    ASSERT_EQ(::waitpid(relaunch, &status, 0), relaunch);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::istringstream lines(readFile(report));
    std::string arguments, startedAt, pid, session, input, errors;
    std::getline(lines, arguments);
    std::getline(lines, startedAt);
    std::getline(lines, pid);
    std::getline(lines, session);
    std::getline(lines, input);
    std::getline(lines, errors);
    EXPECT_EQ(arguments, "--open-storage-settings");
    EXPECT_GE(std::stoll(startedAt), oldEnded);
    EXPECT_EQ(pid, std::to_string(relaunch)); // the shell became the application
    EXPECT_EQ(session, pid);                  // in a session of its own
    EXPECT_EQ(input, "/dev/null");
    EXPECT_EQ(errors, "/dev/null");
    EXPECT_FALSE(fs::exists("injected"));
}
