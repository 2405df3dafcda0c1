#pragma once

namespace quillmere {

// The recorder lock of a data folder: the open lock file, whose advisory lock lasts as long as the
// descriptor stays open. Move-only; whoever holds the object holds the lock.
class DataDirectoryLock {
public:
    // A lock that holds nothing.
    DataDirectoryLock() = default;
    // Takes over the descriptor of a locked lock file.
    explicit DataDirectoryLock(int fd);
    DataDirectoryLock(DataDirectoryLock&& other) noexcept;
    DataDirectoryLock& operator=(DataDirectoryLock&& other) noexcept;
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;
    ~DataDirectoryLock();

    bool isHeld() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // Closes the descriptor, which drops the lock; harmless when nothing is held.
    void release();

private:
    int m_fd = -1;
};

} // namespace quillmere
