#include "core/search/DocAges.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <iterator>
#include <limits>

namespace quillmere {

namespace {

// Document ids per row of search_doc_ages, as its triggers group them.
constexpr int blockShift = 12;

} // namespace

DocAges::DocAges(SQLite::Database& connection)
    : m_connection(connection)
{
}

void DocAges::load()
{
    m_loaded = true;
    SQLite::Statement query(m_connection, "SELECT block, newest FROM search_doc_ages ORDER BY block");
    std::int64_t newest = std::numeric_limits<std::int64_t>::min();
    while (query.executeStep()) {
        newest = std::max(newest, query.getColumn(1).getInt64());
        m_newestUpTo.emplace_back(query.getColumn(0).getInt64(), newest);
    }
}

std::int64_t DocAges::newestBelow(std::int64_t docId)
{
    if (docId == std::numeric_limits<std::int64_t>::min())
        return docId;
    if (!m_loaded)
        load();
    // The last block at or below the one of the id before; blocks without documents have no row.
    const auto above = std::upper_bound(m_newestUpTo.begin(), m_newestUpTo.end(), (docId - 1) >> blockShift,
                                        [](std::int64_t block, const auto& entry) { return block < entry.first; });
    return above == m_newestUpTo.begin() ? std::numeric_limits<std::int64_t>::min() : std::prev(above)->second;
}

} // namespace quillmere
