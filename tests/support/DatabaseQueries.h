#pragma once

#include "core/storage/AppDatabase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillmere::test {

using Row = std::vector<std::string>;

// The rows of a query run in one read, every value as text and NULL as "NULL".
std::vector<Row> queryRows(AppDatabase& db, const std::string& sql);
// The first column of the first row, as an integer.
std::int64_t queryInt(AppDatabase& db, const std::string& sql);
// Runs statements in one write.
void execute(AppDatabase& db, const std::string& sql);

// What a database made to refuse writes answers them with.
inline const std::string refusedWrite = "the disk is on fire";
// Makes the database refuse, with `refusedWrite`, the `operation` ("INSERT", "UPDATE") writes of `table` that
// match `when` (an SQL condition on NEW), until `allowWrites` with the same table and operation.
void refuseWrites(AppDatabase& db, const std::string& table, const std::string& operation,
                  const std::string& when = "1");
void allowWrites(AppDatabase& db, const std::string& table, const std::string& operation);
// Makes the database answer a write that needs one more page as a full disk does (SQLITE_FULL), until
// `freeTheDisk`.
void fillTheDisk(AppDatabase& db);
void freeTheDisk(AppDatabase& db);
// Makes the database's writer connection answer every write as a read-only file does (SQLITE_READONLY),
// for root as for anyone, from the write's first statement on.
void makeReadOnly(AppDatabase& db);
// Undoes it for a database of one connection (AppDatabase::inMemory), whose reads take the writer's
// turn: a write could not even begin to.
void makeWritable(AppDatabase& db);

} // namespace quillmere::test
