#pragma once

#include <string>
#include <string_view>

namespace quillmere {

class AppDatabase;

// The search documents (search_docs, with the full-text index search_fts over them) mirror every
// searchable record through triggers that run in the transaction of the write to the source row.
// Besides the hash fill nothing else writes search_docs.
class SearchIndex {
public:
    // The 24 triggers that keep the documents of screenshots, analyses, notes, voice notes, meetings,
    // meeting digests, summaries and focus spans current; run once by the schema migration.
    static const std::string& triggerSQL();
    // The eight statements that index the rows existing when the search tables are created.
    static const std::string& backfillSQL();

    // How many documents one write transaction of fillHashes() hashes at most: other writes wait for
    // one batch only, a few milliseconds.
    static constexpr int hashBatch = 256;

    // Sets text_hash of every document that has none, in write transactions of at most hashBatch
    // documents, so that other writes get their turn between them. What a batch filled stays filled
    // when a later one fails or the program ends before it; the next fill takes the rest. Returns how
    // many documents it hashed.
    static int fillHashes(AppDatabase& database);

    // The text_hash of a document: hexadecimal SHA-256 of title, U+001F and body.
    static std::string hash(std::string_view title, std::string_view body);
};

} // namespace quillmere
