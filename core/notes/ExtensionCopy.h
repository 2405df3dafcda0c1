#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The copy of the browser extension that the user loads into the browser as an unpacked extension:
// kept in the user's data folder and replaced whenever the extension in the application folder changes.
// Files whose names begin with "." (and everything in such folders) and symbolic links are neither
// hashed nor copied. No state; any thread.
namespace quillmere::ExtensionCopy {

inline constexpr std::string_view folderName = "Browser Extension";

// $XDG_DATA_HOME (when absolute, else ~/.local/share), then `appName`, then "Browser Extension".
std::filesystem::path defaultFolder(std::string_view appName);

// Copies `source` to `destination` unless the destination's content hash already equals the source's;
// true when it copied. The copy is made beside the destination and then swapped in, so a failure
// leaves the previous copy as it was. Fails with std::filesystem::filesystem_error or std::system_error,
// and with OwnFile::Refused when the destination's folder is a link.
bool sync(const std::filesystem::path& source, const std::filesystem::path& destination);

// 64 lower-case hexadecimal digits: SHA-256 over each regular file in order of its path relative to
// the folder ("/background.js"): the path's bytes, a 0 byte, the content, a 0 byte. Fails with
// std::filesystem::filesystem_error when the folder cannot be listed, std::system_error when a file
// cannot be read.
std::string contentHash(const std::filesystem::path& folder);

} // namespace quillmere::ExtensionCopy
