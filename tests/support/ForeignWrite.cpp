#include "tests/support/ForeignWrite.h"

#include "core/storage/AppDatabase.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace quillmere::test {

ForeignWrite::ForeignWrite(const std::filesystem::path& folder)
    : m_connection((folder / AppDatabase::fileName).string(), SQLite::OPEN_READWRITE)
{
    // The program under test may be in the middle of a short write of its own: wait for it, as a
    // program that takes the lock for long would.
    m_connection.setBusyTimeout(10'000);
    m_connection.exec("BEGIN IMMEDIATE");
}

ForeignWrite::~ForeignWrite()
{
    release();
}

void ForeignWrite::release()
{
    if (!std::exchange(m_released, true))
        m_connection.exec("COMMIT");
}

std::jthread ForeignWrite::releaseAfter(std::chrono::milliseconds hold)
{
    return std::jthread([this, hold](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        never.wait_for(lock, stop, hold, [] { return false; });
        release();
    });
}

} // namespace quillmere::test
