#pragma once

#include "core/notes/Clip.h"

#include <filesystem>
#include <string_view>

namespace quillmere {

// Opening pages and pictures from the overview. Only http and https pages are handed on.

// Opens a page in the browser it was recorded in (by its desktop entry), else in the default browser.
void openURL(std::string_view url, std::string_view bundleId);
// Opens a clipped page in the default browser.
void openClipURL(const Clip& clip);
// Opens a screenshot's image file in the default viewer.
void openImageFile(const std::filesystem::path& file);

} // namespace quillmere
