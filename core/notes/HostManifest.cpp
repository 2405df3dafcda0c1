#include "core/notes/HostManifest.h"

#include "core/base/Folders.h"
#include "core/base/Json.h"
#include "core/base/Log.h"
#include "core/base/OwnFile.h"
#include "core/platform/Preferences.h"
#include "core/storage/DataDirectory.h"

#include <system_error>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace quillmere {

namespace {

// The browser's own folder may be anywhere; its hosts folder, which holds the manifest, is ours.
std::filesystem::path browserFolderOf(const std::filesystem::path& manifestFile)
{
    return manifestFile.parent_path().parent_path();
}

std::optional<std::string> pathNamedIn(const std::filesystem::path& manifestFile)
{
    const std::optional<std::string> text =
        OwnFile::read(browserFolderOf(manifestFile), manifestFile, HostManifest::maxFileBytes);
    if (!text)
        return std::nullopt;
    const auto value = Json::parse(*text);
    if (!value || !value->is_object())
        return std::nullopt;
    const auto path = value->find("path");
    if (path == value->end() || !path->is_string())
        return std::nullopt;
    return path->get<std::string>();
}

// The same, with a file that cannot be read logged (its path and why) and taken as none.
std::optional<std::string> pathNamedInOrLogged(const std::filesystem::path& manifestFile)
{
    try {
        return pathNamedIn(manifestFile);
    } catch (const std::exception& error) {
        Log::failure("reading the host manifest", error);
        return std::nullopt;
    }
}

bool isExecutableFile(const std::string& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

HostManifest::HostManifest(std::filesystem::path configFolder)
    : m_configFolder(std::move(configFolder))
{
}

HostManifest HostManifest::forCurrentUser()
{
    return HostManifest(Preferences::defaultFolder());
}

std::string HostManifest::allowedOrigin()
{
    // Built in place: GCC 12 takes the moves of a chain of string temporaries for reads past their end
    // (-Warray-bounds) when it inlines them.
    std::string origin = "chrome-extension://";
    origin.append(extensionID).append("/");
    return origin;
}

std::string HostManifest::manifest(const std::filesystem::path& hostPath)
{
    try {
        return Json::pretty(Json::Value{{"allowed_origins", Json::Value::array({allowedOrigin()})},
                                        {"description", "Quillmere web clips"},
                                        {"name", hostName},
                                        {"path", hostPath.string()},
                                        {"type", "stdio"}});
    } catch (const std::exception&) {
        return {};
    }
}

std::filesystem::path HostManifest::manifestURL(Browser browser) const
{
    std::filesystem::path folder;
    switch (browser) {
    case Browser::googleChrome:
        folder = m_configFolder / "google-chrome";
        break;
    case Browser::chromium:
        folder = m_configFolder / "chromium";
        break;
    case Browser::brave:
        folder = m_configFolder / "BraveSoftware" / "Brave-Browser";
        break;
    }
    // The name's ending added in place, not through a string temporary (see allowedOrigin).
    std::filesystem::path file = folder / "NativeMessagingHosts" / hostName;
    file += ".json";
    return file;
}

std::vector<std::filesystem::path> HostManifest::manifestURLs() const
{
    std::vector<std::filesystem::path> urls;
    for (Browser browser : browsers)
        urls.push_back(manifestURL(browser));
    return urls;
}

std::optional<std::string> HostManifest::installedPath() const
{
    return pathNamedIn(primaryURL());
}

HostManifest::State HostManifest::state(Browser browser, const std::filesystem::path& hostPath) const
{
    std::optional<std::string> installed;
    try {
        installed = pathNamedIn(manifestURL(browser));
    } catch (const std::exception& error) {
        return State{State::Kind::unreadable, error.what()};
    }
    if (!installed)
        return State{State::Kind::notConnected, {}};
    if (DataDirectory::isSameLocation(*installed, hostPath))
        return State{State::Kind::connected, {}};
    return State{State::Kind::otherApp, *installed};
}

void HostManifest::connect(const std::filesystem::path& hostPath) const
{
    const std::string bytes = manifest(hostPath);
    for (const auto& file : manifestURLs()) {
        createOwnFolders(browserFolderOf(file), file.parent_path(), 0700);
        OwnFile::replace(file, bytes);
    }
}

void HostManifest::disconnect() const
{
    for (const auto& file : manifestURLs())
        OwnFile::remove(browserFolderOf(file), file);
}

bool HostManifest::isStale(const std::filesystem::path& hostPath, std::string_view bundleId) const
{
    const auto chromes = pathNamedInOrLogged(primaryURL());
    std::optional<std::string> installed = chromes;
    for (Browser browser : {Browser::chromium, Browser::brave}) {
        if (!installed)
            installed = pathNamedInOrLogged(manifestURL(browser));
    }
    if (!installed)
        return false;
    if (DataDirectory::isSameLocation(*installed, hostPath))
        return !chromes;
    if (!isExecutableFile(*installed))
        return true;
    std::error_code error;
    std::filesystem::path real = std::filesystem::weakly_canonical(*installed, error);
    if (error)
        real = *installed;
    const auto owner = DataDirectory::enclosingAppBundleID(real);
    return owner && *owner == bundleId;
}

bool HostManifest::refreshStale(const std::filesystem::path& hostPath, std::string_view bundleId) const
{
    if (!isStale(hostPath, bundleId))
        return false;
    try {
        connect(hostPath);
        return true;
    } catch (const std::exception& error) {
        Log::failure("rewriting the host manifest", error);
        return false;
    }
}

} // namespace quillmere
