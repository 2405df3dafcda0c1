#include "linux/proc/ProcessIdentity.h"

#include "core/base/ReadFile.h"
#include "core/platform/KeyFile.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <system_error>
#include <unistd.h>

namespace quillmere {

namespace {

std::string procPath(std::int32_t pid, const char* entry)
{
    return "/proc/" + std::to_string(pid) + "/" + entry;
}

std::string readSmallFile(const std::string& path)
{
    try {
        return readFile(path);
    } catch (const std::system_error&) {
        return {};
    }
}

std::string binaryOf(std::int32_t pid)
{
    char target[4096];
    const ssize_t length = ::readlink(procPath(pid, "exe").c_str(), target, sizeof target - 1);
    if (length > 0) {
        std::string path(target, static_cast<std::size_t>(length));
        constexpr std::string_view deleted = " (deleted)";
        if (path.ends_with(deleted))
            path.resize(path.size() - deleted.size());
        return path.substr(path.rfind('/') + 1);
    }
    // Another user's process hides its executable but not its short name.
    std::string comm = readSmallFile(procPath(pid, "comm"));
    while (!comm.empty() && comm.back() == '\n')
        comm.pop_back();
    return comm;
}

std::string flatpakIdOf(std::int32_t pid)
{
    const std::string info = readSmallFile(procPath(pid, "root/.flatpak-info"));
    return info.empty() ? std::string() : KeyFile::parse(info).value("Application", "name").value_or("");
}

} // namespace

AppClues ProcessIdentity::clues(std::int32_t pid, AppClues known)
{
    if (pid <= 0)
        return known;
    if (known.binary.empty())
        known.binary = binaryOf(pid);
    if (known.flatpakId.empty())
        known.flatpakId = flatpakIdOf(pid);
    return known;
}

std::optional<AppIdentity> ProcessIdentity::of(const AppIdentityResolver& resolver, std::int32_t pid, AppClues known)
{
    if (pid > 0 && pid == ::getpid())
        return AppIdentity::quillmere();
    return resolver.resolve(clues(pid, std::move(known)));
}

bool ProcessIdentity::isRunning(std::int32_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

} // namespace quillmere
