#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace quillmere {

// How new the documents below an id can be, from search_doc_ages, read inside the caller's read at the
// first question. A reader that walks the documents from the highest id down stops once its oldest kept
// document is newer than anything still below.
class DocAges {
public:
    explicit DocAges(SQLite::Database& connection);

    // A start, in epoch milliseconds, that no document with an id below `docId` is newer than.
    std::int64_t newestBelow(std::int64_t docId);

private:
    void load();

    SQLite::Database& m_connection;
    bool m_loaded = false;
    // Each block of ids that holds documents, with the newest start in it and all blocks below it, by block.
    std::vector<std::pair<std::int64_t, std::int64_t>> m_newestUpTo;
};

} // namespace quillmere
