#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace quillmere {

// A shell that waits for the running application to end (up to 150 checks 0.2 s apart, 30 s) and then
// starts the application's executable again with the flag that opens its storage settings; used after
// the data folder moved. The process id and the path travel as the script's positional arguments
// ($1 and $2), never inside its text.
struct RelaunchCommand {
    static constexpr std::string_view openStorageSettingsFlag = "--open-storage-settings";
    static constexpr int waitChecks = 150;

    RelaunchCommand(std::int32_t pid, const std::filesystem::path& applicationExecutable);

    std::filesystem::path executable; // "/bin/sh"
    // "-c", the script, "relaunch" (its $0), the process id in decimal, the executable's path.
    std::vector<std::string> arguments;

    // Starts the command as a child in a session of its own, standard input, output and error on
    // /dev/null and no other descriptor inherited; returns its pid. Fails with std::system_error.
    pid_t start() const;

    friend bool operator==(const RelaunchCommand&, const RelaunchCommand&) = default;
};

} // namespace quillmere
