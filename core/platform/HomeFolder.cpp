#include "core/platform/HomeFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

namespace {

// Joins a home folder and the rest of a path ("" or starting with "/") without a doubled slash.
std::string joined(std::string home, std::string_view rest)
{
    if (!rest.empty() && !home.empty() && home.back() == '/')
        home.pop_back();
    return home + std::string(rest);
}

template <typename Lookup>
std::optional<std::string> passwordEntryHome(Lookup lookup)
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (lookup(&entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return std::nullopt;
    return std::string(found->pw_dir);
}

} // namespace

std::filesystem::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    const uid_t uid = getuid();
    auto home = passwordEntryHome([uid](passwd* entry, char* buffer, std::size_t size, passwd** found) {
        return getpwuid_r(uid, entry, buffer, size, found);
    });
    return home ? std::filesystem::path(*home) : std::filesystem::path("/");
}

std::string expandingTilde(std::string_view path)
{
    if (path.empty() || path.front() != '~')
        return std::string(path);
    const std::size_t slash = path.find('/');
    const std::string_view user = path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    if (user.empty())
        return joined(homeFolder().string(), rest);
    const std::string name(user);
    auto home = passwordEntryHome([&name](passwd* entry, char* buffer, std::size_t size, passwd** found) {
        return getpwnam_r(name.c_str(), entry, buffer, size, found);
    });
    if (!home)
        return std::string(path);
    return joined(*home, rest);
}

} // namespace quillmere
