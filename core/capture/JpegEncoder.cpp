#include "core/capture/JpegEncoder.h"

#include "core/capture/CaptureError.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillmere {

namespace {

struct CompressorDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

int turboQuality(double quality)
{
    const double clamped = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 0.0;
    return std::clamp(static_cast<int>(std::lround(clamped * 100.0)), 1, 100);
}

} // namespace

std::string JpegEncoder::encode(const Bitmap& image, double quality)
{
    const std::size_t expected =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * Bitmap::bytesPerPixel;
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected)
        throw CaptureError(CaptureError::Kind::encodingFailed);

    const std::unique_ptr<void, CompressorDeleter> compressor(tjInitCompress());
    if (!compressor)
        throw CaptureError(CaptureError::Kind::encodingFailed);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const int result = tjCompress2(compressor.get(), image.pixels.data(), image.width, 0, image.height, TJPF_RGBX,
                                   &buffer, &size, TJSAMP_420, turboQuality(quality), TJFLAG_ACCURATEDCT);
    const std::unique_ptr<unsigned char, decltype(&tjFree)> owned(buffer, &tjFree);
    if (result != 0 || !buffer)
        throw CaptureError(CaptureError::Kind::encodingFailed);
    return std::string(reinterpret_cast<const char*>(buffer), size);
}

} // namespace quillmere
