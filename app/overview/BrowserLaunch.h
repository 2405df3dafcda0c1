#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// Opening a page in the browser it was recorded in: the stored application id leads to the browser's
// desktop entry, whose Exec line gives the program to start with the page. No shell is involved.
class BrowserLaunch {
public:
    // The desktop-file ids that may stand for an application id, in order of preference: the
    // installed names of the browsers known by a fixed id, else the id itself.
    static std::vector<std::string> desktopIds(std::string_view bundleId);

    // The program and its arguments from an Exec value with the URL in place of its file or URL field
    // code; none when the line takes no URL or cannot be read.
    static std::optional<std::vector<std::string>> command(std::string_view exec, std::string_view url);

    // The command of the first desktop entry found for the application id in the "applications"
    // folders of the data folders; none when there is none (the page then goes to the default browser).
    static std::optional<std::vector<std::string>> commandFor(std::string_view bundleId, std::string_view url,
                                                              const std::vector<std::filesystem::path>& dataFolders);
};

} // namespace quillmere
