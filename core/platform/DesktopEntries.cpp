#include "core/platform/DesktopEntries.h"

#include "core/base/ReadFile.h"
#include "core/platform/AsciiCase.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <unordered_set>

namespace quillmere {

namespace {

// The desktop-file id of a file below an applications folder: subfolders joined with "-".
std::string desktopId(const std::filesystem::path& relative)
{
    std::string id = relative.generic_string();
    id.resize(id.size() - std::string_view(".desktop").size());
    std::replace(id.begin(), id.end(), '/', '-');
    return id;
}

std::vector<std::filesystem::path> desktopFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    auto it = std::filesystem::recursive_directory_iterator(folder, error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().extension() == ".desktop" && it->is_regular_file(error))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::filesystem::path> pathList(const char* value, const char* fallback)
{
    std::string_view list = value && *value ? value : fallback;
    std::vector<std::filesystem::path> paths;
    while (!list.empty()) {
        const auto colon = list.find(':');
        const std::string_view item = list.substr(0, colon);
        if (!item.empty() && item.front() == '/')
            paths.emplace_back(item);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return paths;
}

} // namespace

DesktopEntries::DesktopEntries(std::vector<DesktopEntry> entries)
{
    std::unordered_set<std::string> seen;
    for (auto& entry : entries) {
        // A hidden entry removes the entries of its id that come after it.
        if (!seen.insert(entry.id).second || entry.hidden)
            continue;
        const std::size_t index = m_entries.size();
        m_byId.try_emplace(entry.id, index);
        m_byLowerId.try_emplace(AsciiCase::lower(entry.id), index);
        if (!entry.startupWmClass.empty())
            m_byLowerWmClass.try_emplace(AsciiCase::lower(entry.startupWmClass), index);
        if (!entry.executable.empty())
            m_byExecutable.try_emplace(entry.executable, index);
        m_entries.push_back(std::move(entry));
    }
}

DesktopEntries DesktopEntries::load()
{
    return loadFrom(dataFolders());
}

DesktopEntries DesktopEntries::loadFrom(const std::vector<std::filesystem::path>& dataFolders)
{
    std::vector<DesktopEntry> entries;
    for (const auto& dataFolder : dataFolders) {
        const std::filesystem::path folder = dataFolder / "applications";
        for (const auto& file : desktopFiles(folder)) {
            std::string text;
            try {
                text = readFile(file);
            } catch (const std::system_error&) {
                continue;
            }
            if (auto entry = DesktopEntry::parse(desktopId(file.lexically_relative(folder)), text))
                entries.push_back(std::move(*entry));
        }
    }
    return DesktopEntries(std::move(entries));
}

std::vector<std::filesystem::path> DesktopEntries::dataFolders()
{
    std::vector<std::filesystem::path> folders;
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome == '/')
        folders.emplace_back(dataHome);
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        folders.push_back(std::filesystem::path(home) / ".local/share");
    for (auto& folder : pathList(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share"))
        folders.push_back(std::move(folder));
    return folders;
}

const DesktopEntry* DesktopEntries::byId(std::string_view id) const
{
    return find(m_byId, std::string(id));
}

const DesktopEntry* DesktopEntries::byIdIgnoringCase(std::string_view id) const
{
    return find(m_byLowerId, AsciiCase::lower(id));
}

const DesktopEntry* DesktopEntries::byWmClass(std::string_view wmClass) const
{
    return find(m_byLowerWmClass, AsciiCase::lower(wmClass));
}

const DesktopEntry* DesktopEntries::byExecutable(std::string_view binary) const
{
    return find(m_byExecutable, std::string(binary));
}

const DesktopEntry* DesktopEntries::find(const Index& index, const std::string& key) const
{
    if (key.empty())
        return nullptr;
    const auto it = index.find(key);
    return it == index.end() ? nullptr : &m_entries[it->second];
}

} // namespace quillmere
