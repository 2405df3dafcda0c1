#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillmere {

class AppIdentityResolver;
class DesktopEntries;

// An application offered in the Private pane's app menu: the identity its windows are recorded under
// and the name shown.
struct AppChoice {
    std::string bundleId;
    std::string name;

    // The installed applications (from their desktop entries), without this one, by name.
    static std::vector<AppChoice> installed(const DesktopEntries& entries, const AppIdentityResolver& resolver);
    // The installed applications that have a process of this user running now (read from `procFolder`),
    // without this one and without duplicates, by name. Background programs without a desktop entry are
    // left out.
    static std::vector<AppChoice> running(const AppIdentityResolver& resolver,
                                          const std::filesystem::path& procFolder = "/proc");
    // Finder-like order: letters without regard to case, runs of digits by their value.
    static void sortByName(std::vector<AppChoice>& choices);

    friend bool operator==(const AppChoice&, const AppChoice&) = default;
    friend auto operator<=>(const AppChoice&, const AppChoice&) = default;
};

} // namespace quillmere
