#pragma once

#include "core/platform/Bitmap.h"

#include <optional>
#include <string_view>

namespace quillmere::test {

// Decodes JPEG bytes into an RGBX bitmap with TurboJPEG; nothing when they are no JPEG.
std::optional<Bitmap> decodeJpeg(std::string_view bytes);

} // namespace quillmere::test
