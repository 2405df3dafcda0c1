#include "core/platform/DesktopEntry.h"

#include "core/platform/KeyFile.h"

#include <vector>

namespace quillmere {

namespace {

constexpr std::string_view group = "Desktop Entry";

// Splits an Exec value into arguments: blanks separate them, double quotes group them,
// and a backslash inside quotes takes the next character literally.
std::vector<std::string> arguments(std::string_view exec)
{
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < exec.size()) {
        while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t'))
            ++i;
        if (i == exec.size())
            break;
        std::string arg;
        if (exec[i] == '"') {
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                if (exec[i] == '\\' && i + 1 < exec.size())
                    ++i;
                arg += exec[i];
            }
            ++i;
        } else {
            for (; i < exec.size() && exec[i] != ' ' && exec[i] != '\t'; ++i)
                arg += exec[i];
        }
        args.push_back(std::move(arg));
    }
    return args;
}

std::string fileName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::parse(std::string id, std::string_view text)
{
    const KeyFile file = KeyFile::parse(text);
    DesktopEntry entry;
    entry.id = std::move(id);
    entry.hidden = file.value(group, "Hidden") == "true";
    if (!entry.hidden && file.value(group, "Type") != "Application")
        return std::nullopt;
    entry.name = file.value(group, "Name").value_or("");
    entry.startupWmClass = file.value(group, "StartupWMClass").value_or("");
    entry.executable = executableOf(file.value(group, "Exec").value_or(""));
    return entry;
}

std::string DesktopEntry::executableOf(std::string_view exec)
{
    const std::vector<std::string> args = arguments(exec);
    std::size_t program = 0;
    if (!args.empty() && fileName(args[0]) == "env") {
        program = 1;
        while (program < args.size() && (args[program].find('=') != std::string::npos || args[program].starts_with('-'))) {
            // "-u NAME" unsets a variable: its argument is no program either.
            if (args[program] == "-u" || args[program] == "--unset")
                ++program;
            ++program;
        }
    }
    return program < args.size() ? fileName(args[program]) : std::string();
}

} // namespace quillmere
