#include "linux/x11/WakeFd.h"

#include <sys/eventfd.h>

#include <cerrno>
#include <system_error>

namespace quillmere {

int openWakeFd()
{
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    return fd;
}

} // namespace quillmere
