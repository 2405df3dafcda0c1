#include "linux/dbus/SdBus.h"

#include <cstring>

namespace quillmere::sdbus {

std::string Error::text(int r) const
{
    if (m_error.message)
        return m_error.message;
    if (m_error.name)
        return m_error.name;
    return std::strerror(r < 0 ? -r : r);
}

} // namespace quillmere::sdbus
