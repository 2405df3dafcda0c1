#include "tests/support/ForeignWrite.h"

#include "core/storage/AppDatabase.h"

#include <utility>

namespace quillmere::test {

ForeignWrite::ForeignWrite(const std::filesystem::path& folder)
    : m_connection((folder / AppDatabase::fileName).string(), SQLite::OPEN_READWRITE)
{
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
    return std::jthread([this, hold] {
        std::this_thread::sleep_for(hold);
        release();
    });
}

} // namespace quillmere::test
