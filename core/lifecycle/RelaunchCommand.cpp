#include "core/lifecycle/RelaunchCommand.h"

#include <cerrno>
#include <csignal>
#include <system_error>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace quillmere {

namespace {

std::string script()
{
    return "n=0; while kill -0 \"$1\" 2>/dev/null && [ $n -lt " + std::to_string(RelaunchCommand::waitChecks)
         + " ]; do sleep 0.2; n=$((n+1)); done; exec \"$2\" " + std::string(RelaunchCommand::openStorageSettingsFlag);
}

void check(int error, const char* what)
{
    if (error != 0)
        throw std::system_error(error, std::generic_category(), what);
}

struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};

    SpawnSetup()
    {
        check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
        if (const int error = posix_spawnattr_init(&attributes); error != 0) {
            posix_spawn_file_actions_destroy(&actions);
            check(error, "posix_spawnattr_init");
        }
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

} // namespace

RelaunchCommand::RelaunchCommand(std::int32_t pid, const std::filesystem::path& applicationExecutable)
    : executable("/bin/sh")
    , arguments{"-c", script(), "relaunch", std::to_string(pid), applicationExecutable.string()}
{
}

pid_t RelaunchCommand::start() const
{
    SpawnSetup setup;
    check(posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0), "addopen");
    check(posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0), "addopen");
    check(posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO), "adddup2");
    check(posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1), "addclosefrom");
    // The new application starts with no blocked or ignored signals left over from this one.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    check(posix_spawnattr_setsigmask(&setup.attributes, &none), "setsigmask");
    check(posix_spawnattr_setsigdefault(&setup.attributes, &all), "setsigdefault");
    check(posix_spawnattr_setflags(&setup.attributes,
                                   POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF),
          "setflags");

    std::vector<char*> argv;
    const std::string program = executable.string();
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = 0;
    check(posix_spawn(&child, program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ),
          "cannot start the relaunch shell");
    return child;
}

} // namespace quillmere
