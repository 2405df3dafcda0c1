#include "core/notes/ExtensionCopy.h"

#include "core/base/Folders.h"
#include "core/base/OwnFile.h"
#include "core/base/ReadFile.h"
#include "core/base/Sha256.h"
#include "core/base/Uuid.h"
#include "core/platform/HomeFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <fcntl.h>

namespace quillmere::ExtensionCopy {

namespace {

struct Listing {
    std::filesystem::path root;
    std::vector<std::string> folders; // relative paths, parents before children
    std::vector<std::string> files;   // relative paths beginning with "/", sorted
};

bool isHidden(const std::filesystem::path& path)
{
    return path.filename().string().starts_with('.');
}

// Adds the entries of one listed folder (`relative` to the root) and of the folders below it. An entry
// that cannot be read, or a folder below that cannot be listed, is left out and the listing goes on.
void addEntries(Listing& listing, const std::string& relative, std::filesystem::directory_iterator entry)
{
    std::error_code error;
    for (; entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (isHidden(entry->path()))
            continue;
        std::error_code statusError;
        const auto status = entry->symlink_status(statusError);
        if (statusError)
            continue;
        const std::string path = relative + "/" + entry->path().filename().string();
        if (std::filesystem::is_directory(status)) {
            listing.folders.push_back(path);
            std::error_code openError;
            std::filesystem::directory_iterator below(listing.root.string() + path,
                                                      std::filesystem::directory_options::skip_permission_denied, openError);
            if (!openError)
                addEntries(listing, path, std::move(below));
        } else if (std::filesystem::is_regular_file(status)) {
            listing.files.push_back(path);
        }
    }
}

// The folder's non-hidden folders and regular files; links are left out and not followed.
Listing list(const std::filesystem::path& folder)
{
    Listing listing;
    listing.root = std::filesystem::canonical(folder);
    addEntries(listing, "", std::filesystem::directory_iterator(listing.root, std::filesystem::directory_options::skip_permission_denied));
    std::sort(listing.files.begin(), listing.files.end());
    return listing;
}

std::string hashOf(const Listing& listing)
{
    Sha256Hasher hasher;
    const std::string separator(1, '\0');
    for (const auto& file : listing.files) {
        hasher.add(file);
        hasher.add(separator);
        hasher.add(readFile(listing.root.string() + file));
        hasher.add(separator);
    }
    return hexDigits(hasher.finish());
}

void copyInto(const Listing& listing, const std::filesystem::path& target)
{
    createOwnFolders(target.parent_path(), target, 0700);
    for (const auto& folder : listing.folders)
        createOwnFolders(target, target.string() + folder, 0700);
    for (const auto& file : listing.files)
        OwnFile::replace(target.string() + file, readFile(listing.root.string() + file), 0600);
}

void removeQuietly(const std::filesystem::path& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

bool somethingAt(const std::filesystem::path& path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

} // namespace

std::filesystem::path defaultFolder(std::string_view appName)
{
    std::filesystem::path dataHome;
    if (const char* configured = std::getenv("XDG_DATA_HOME"); configured && *configured == '/')
        dataHome = configured;
    else
        dataHome = homeFolder() / ".local" / "share";
    return dataHome / appName / folderName;
}

std::string contentHash(const std::filesystem::path& folder)
{
    return hashOf(list(folder));
}

bool sync(const std::filesystem::path& source, const std::filesystem::path& destination)
{
    const Listing listing = list(source);
    const std::string sourceHash = hashOf(listing);
    const bool present = somethingAt(destination);
    if (present) {
        try {
            if (contentHash(destination) == sourceHash)
                return false;
        } catch (const std::exception&) {
            // A copy that cannot be read is replaced.
        }
    }
    const std::filesystem::path parent = destination.parent_path();
    // The desktop's data folder may be anywhere; the application's folder in it is ours.
    createOwnFolders(parent.parent_path(), parent, 0700);
    const std::filesystem::path temporary =
        parent / std::string(".").append(folderName).append("-").append(Uuid::random().text());
    try {
        copyInto(listing, temporary);
    } catch (...) {
        removeQuietly(temporary);
        throw;
    }
    if (present) {
        // Swapping the two in one step leaves the old copy at the temporary path, to be removed.
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE) != 0) {
            const int error = errno;
            removeQuietly(temporary);
            throw std::system_error(error, std::generic_category(), "cannot replace " + destination.string());
        }
        removeQuietly(temporary);
        return true;
    }
    if (std::rename(temporary.c_str(), destination.c_str()) != 0) {
        const int error = errno;
        removeQuietly(temporary);
        throw std::system_error(error, std::generic_category(), "cannot move the copy to " + destination.string());
    }
    return true;
}

} // namespace quillmere::ExtensionCopy
