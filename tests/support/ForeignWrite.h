#pragma once

#include <SQLiteCpp/Database.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace quillmere::test {

// Another program's write transaction on the database of `folder`, held until released.
class ForeignWrite {
public:
    explicit ForeignWrite(const std::filesystem::path& folder);
    ~ForeignWrite();
    ForeignWrite(const ForeignWrite&) = delete;
    ForeignWrite& operator=(const ForeignWrite&) = delete;

    void release();
    // Releases it from another thread after `hold`, or sooner when that thread is asked to stop (as its
    // destruction does): a test that waits on the write cannot hang.
    std::jthread releaseAfter(std::chrono::milliseconds hold);

private:
    SQLite::Database m_connection;
    bool m_released = false;
};

} // namespace quillmere::test
