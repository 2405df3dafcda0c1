#include "app/settings/AutostartEntry.h"

#include "core/base/Folders.h"
#include "core/base/OwnFile.h"
#include "core/base/Text.h"
#include "core/platform/KeyFile.h"

#include <optional>
#include <stdexcept>

namespace quillmere {

namespace {

// An Exec argument in double quotes, with the characters the quoting reserves escaped; then the
// backslashes doubled again, since the value is itself an escaped string of the key file.
std::string quotedArgument(const std::string& argument)
{
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (char c : quoted) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '%')
            value += "%%"; // field codes start with "%"
        else
            value += c;
    }
    return value;
}

} // namespace

AutostartEntry::AutostartEntry(std::filesystem::path configFolder, std::filesystem::path executable)
    : m_configFolder(std::move(configFolder))
    , m_executable(std::move(executable))
{
}

std::filesystem::path AutostartEntry::file() const { return m_configFolder / "autostart" / fileName; }

std::string AutostartEntry::text() const
{
    const std::string path = m_executable.string();
    if (path.find_first_of("\n\r") != std::string::npos || path.empty())
        throw std::invalid_argument("The program's path cannot be written into an autostart entry");
    // Desktops read entries with GLib, which refuses a whole entry that is not UTF-8: it would never start.
    if (!Text::isValidUtf8(path))
        throw std::invalid_argument("Quillmere cannot start at login from this folder: its path is not valid UTF-8 ("
                                    + Text::repairedUtf8(path) + "). Move Quillmere to a folder whose name is UTF-8.");
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quillmere\n"
           "Comment=Records your workday\n"
           "Exec=" + quotedArgument(path) + " " + std::string(loginItemFlag) + "\n"
           "Icon=de.orvanto.Quillmere\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntry::isEnabled() const
{
    const std::optional<std::string> bytes = OwnFile::read(file(), maxFileBytes);
    // The desktop would not start an entry it cannot read.
    if (!bytes || !Text::isValidUtf8(*bytes))
        return false;
    try {
        const KeyFile keys = KeyFile::parse(*bytes);
        const auto hidden = keys.value("Desktop Entry", "Hidden");
        const auto enabled = keys.value("Desktop Entry", "X-GNOME-Autostart-enabled");
        return hidden != "true" && enabled != "false";
    } catch (const std::exception&) {
        return false;
    }
}

void AutostartEntry::enable() const
{
    const std::string bytes = text();
    createOwnFolders(m_configFolder, file().parent_path(), 0700);
    OwnFile::replace(file(), bytes, 0600);
}

void AutostartEntry::disable() const { std::filesystem::remove(file()); }

} // namespace quillmere
