#include "app/overview/BrowserLaunch.h"

#include "core/base/ReadFile.h"
#include "core/platform/KeyFile.h"

#include <system_error>

namespace quillmere {

namespace {

struct KnownBrowser {
    std::string_view bundleId;
    std::vector<std::string> desktopIds;
};

const std::vector<KnownBrowser>& knownBrowsers()
{
    static const std::vector<KnownBrowser> browsers{
        {"com.google.Chrome",
         {"google-chrome", "google-chrome-stable", "com.google.Chrome", "chromium", "chromium-browser",
          "org.chromium.Chromium"}},
        {"com.brave.Browser", {"brave-browser", "com.brave.Browser", "brave"}},
    };
    return browsers;
}

// Splits an Exec value into its arguments: blanks separate them, double quotes group them, and
// inside quotes a backslash keeps the next character. None for an unterminated quote.
std::optional<std::vector<std::string>> split(std::string_view exec)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < exec.size())
                current += exec[++i];
            else
                current += c;
        } else if (c == ' ' || c == '\t') {
            if (inArgument)
                arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            quoted = true;
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

// A desktop entry is not a file of ours: it is read as DesktopEntries reads them, through links (Flatpak
// exports its entries as links), and only when it is a regular file, so that no FIFO is waited on.
std::optional<std::string> desktopEntryText(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    try {
        return readFile(file);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

} // namespace

std::vector<std::string> BrowserLaunch::desktopIds(std::string_view bundleId)
{
    for (const KnownBrowser& browser : knownBrowsers()) {
        if (browser.bundleId == bundleId)
            return browser.desktopIds;
    }
    return {std::string(bundleId)};
}

std::optional<std::vector<std::string>> BrowserLaunch::command(std::string_view exec, std::string_view url)
{
    const auto arguments = split(exec);
    if (!arguments || arguments->empty())
        return std::nullopt;
    std::vector<std::string> command;
    bool tookUrl = false;
    for (const std::string& argument : *arguments) {
        if (argument == "%u" || argument == "%U" || argument == "%f" || argument == "%F") {
            if (!tookUrl)
                command.emplace_back(url);
            tookUrl = true;
            continue;
        }
        // Other field codes (%i, %c, %k and the deprecated ones) stand alone and are dropped; "%%" is a
        // percent sign.
        if (argument.size() == 2 && argument[0] == '%' && argument[1] != '%')
            continue;
        std::string plain;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            if (argument[i] == '%' && i + 1 < argument.size()) {
                if (argument[i + 1] == '%')
                    plain += '%';
                ++i;
                continue;
            }
            plain += argument[i];
        }
        command.push_back(std::move(plain));
    }
    if (!tookUrl || command.front().empty())
        return std::nullopt;
    return command;
}

std::optional<std::vector<std::string>> BrowserLaunch::commandFor(std::string_view bundleId, std::string_view url,
                                                                  const std::vector<std::filesystem::path>& dataFolders)
{
    for (const std::string& id : desktopIds(bundleId)) {
        if (id.empty() || id.find('/') != std::string::npos)
            continue;
        for (const std::filesystem::path& folder : dataFolders) {
            const auto text = desktopEntryText(folder / "applications" / (id + ".desktop"));
            if (!text)
                continue;
            const KeyFile entry = KeyFile::parse(*text);
            if (entry.value("Desktop Entry", "Hidden") == "true")
                break;
            if (const auto exec = entry.value("Desktop Entry", "Exec"))
                return command(*exec, url);
            break;
        }
    }
    return std::nullopt;
}

} // namespace quillmere
