#include "core/capture/CaptureError.h"

namespace quillmere {

CaptureError::CaptureError(Kind kind)
    : m_kind(kind)
{
}

const char* CaptureError::what() const noexcept
{
    switch (m_kind) {
    case Kind::noDisplay:
        return "No display to capture";
    case Kind::encodingFailed:
        return "JPEG encoding failed";
    }
    return "JPEG encoding failed";
}

} // namespace quillmere
