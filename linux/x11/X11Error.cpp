#include "linux/x11/X11Error.h"

namespace quillmere {

X11Error::X11Error(Case errorCase, std::string display)
    : m_case(errorCase)
    , m_display(std::move(display))
{
}

const char* X11Error::what() const noexcept
{
    switch (m_case) {
    case Case::cannotConnect: return "Cannot connect to the X display";
    case Case::cannotReadScreen: return "Cannot read the screen image";
    }
    return "X11 error";
}

} // namespace quillmere
