#include "core/storage/DataDirectoryLock.h"

#include <unistd.h>

#include <utility>

namespace quillmere {

DataDirectoryLock::DataDirectoryLock(int fd)
    : m_fd(fd)
{
}

DataDirectoryLock::DataDirectoryLock(DataDirectoryLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

DataDirectoryLock& DataDirectoryLock::operator=(DataDirectoryLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

DataDirectoryLock::~DataDirectoryLock()
{
    release();
}

void DataDirectoryLock::release()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

} // namespace quillmere
