#include "tests/support/JpegDecoding.h"

#include <turbojpeg.h>

#include <memory>

namespace quillmere::test {

namespace {

struct DecompressorDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

} // namespace

std::optional<Bitmap> decodeJpeg(std::string_view bytes)
{
    const std::unique_ptr<void, DecompressorDeleter> decompressor(tjInitDecompress());
    if (!decompressor)
        return std::nullopt;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(decompressor.get(), data, bytes.size(), &width, &height, &subsampling, &colourspace) != 0)
        return std::nullopt;
    Bitmap image(width, height);
    if (tjDecompress2(decompressor.get(), data, bytes.size(), image.pixels.data(), width, 0, height, TJPF_RGBX,
                      TJFLAG_ACCURATEDCT)
        != 0)
        return std::nullopt;
    return image;
}

} // namespace quillmere::test
