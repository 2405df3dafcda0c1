#pragma once

#include "core/base/InstantRange.h"
#include "core/search/SearchDoc.h"
#include "core/search/Term.h"

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace quillmere {

// A source of matching search documents. Both operations run inside a read the caller holds and pass
// database errors on. A range is half-open on the documents' start.
class Retriever {
public:
    virtual ~Retriever() = default;

    // Every matching document in the range, newest first.
    virtual std::vector<SearchDoc> matches(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                                           SQLite::Database& connection) const = 0;
    // Every matching document in the range, highest id first, each handed to `visit` until it returns
    // false. By default the documents of `matches`; a retriever that can pass rows without sorting or
    // copying them does.
    virtual void scan(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                      SQLite::Database& connection, const std::function<bool(const SearchDocRow&)>& visit) const;
    // At most `limit` ids of matching documents, best first.
    virtual std::vector<std::int64_t> ranked(const std::vector<Term>& terms, const std::optional<InstantRange>& range,
                                             int limit, SQLite::Database& connection) const = 0;
};

} // namespace quillmere
