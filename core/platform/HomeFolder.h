#pragma once

#include <filesystem>
#include <string_view>

namespace quillmere {

// The current user's home folder: $HOME when it is an absolute path, else the password database's entry.
std::filesystem::path homeFolder();

// A leading "~" (alone or before "/") becomes the home folder, "~name" that user's home folder;
// anything else, including an unknown user name, is returned unchanged.
std::string expandingTilde(std::string_view path);

} // namespace quillmere
