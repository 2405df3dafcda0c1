#include "core/storage/PassingFailure.h"

#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/ForeignWrite.h"
#include "tests/support/Sandbox.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

namespace quillmere::test {
namespace {

// What a write on the database fails with, if anything.
template <class Work>
std::optional<std::string> failureOf(Work work, bool& passing)
{
    try {
        work();
    } catch (const std::exception& error) {
        passing = isPassingFailure(error);
        return error.what();
    }
    return std::nullopt;
}

// A failure of the store as a whole passes with time, and the person is told what it is; a refusal of
// the record itself does not.
TEST(PassingFailureTest, toldByTheResultCodeWhateverTheMessageSays)
{
    const std::string cannot = "the diary cannot be written: ";
    const std::string disk = cannot + "its disk refuses to read or write (a quota used up, a file-size limit or a disk error)";
    struct Case {
        SQLite::Exception error;
        bool passing;
        std::string told;
    };
    const Case cases[] = {
        // Another program's lock says what it says.
        {SQLite::Exception("database is locked (the write was given up for the quit)", SQLITE_BUSY), true,
         "database is locked (the write was given up for the quit)"},
        {SQLite::Exception("database is locked", SQLITE_BUSY_SNAPSHOT), true, "database is locked"},
        {SQLite::Exception("database table is locked", SQLITE_LOCKED_SHAREDCACHE), true, "database table is locked"},
        {SQLite::Exception("locking protocol", SQLITE_PROTOCOL), true, "locking protocol"},
        {SQLite::Exception("attempt to write a readonly database", SQLITE_READONLY), true, cannot + "its file is read-only"},
        {SQLite::Exception("attempt to write a readonly database", SQLITE_READONLY_DBMOVED), true,
         cannot + "its file is read-only"},
        {SQLite::Exception("database or disk is full", SQLITE_FULL), true, cannot + "its disk is full"},
        // A quota used up (EDQUOT) and a file-size limit (EFBIG) come as a failed write.
        {SQLite::Exception("disk I/O error", SQLITE_IOERR_WRITE), true, disk},
        {SQLite::Exception("disk I/O error", SQLITE_IOERR_READ), true, disk},
        {SQLite::Exception("disk I/O error", SQLITE_IOERR_FSYNC), true, disk},
        {SQLite::Exception("disk I/O error", SQLITE_IOERR_SHMSIZE), true, disk},
        {SQLite::Exception("unable to open database file", SQLITE_CANTOPEN), true, cannot + "its file cannot be opened"},
        {SQLite::Exception("out of memory", SQLITE_NOMEM), true, cannot + "the computer is out of memory"},
        {SQLite::Exception("large file support is disabled", SQLITE_NOLFS), true,
         cannot + "its file is too large for this system"},
        {SQLite::Exception("file is not a database", SQLITE_NOTADB), true, cannot + "its file is not a database"},
        // The record: a constraint or trigger, a type or size, a damaged page under it.
        {SQLite::Exception("database or disk is full", SQLITE_CONSTRAINT_TRIGGER), false, "database or disk is full"},
        {SQLite::Exception("datatype mismatch", SQLITE_MISMATCH), false, "datatype mismatch"},
        {SQLite::Exception("string or blob too big", SQLITE_TOOBIG), false, "string or blob too big"},
        {SQLite::Exception("database is locked", SQLITE_CORRUPT), false, "database is locked"},
        {SQLite::Exception("database is locked"), false, "database is locked"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isPassingFailure(c.error), c.passing) << c.error.getErrorCode() << " " << c.error.what();
        EXPECT_EQ(passingFailureText(c.error), c.told) << c.error.getErrorCode();
    }
    EXPECT_FALSE(isPassingFailure(std::runtime_error("database is locked")));
    EXPECT_EQ(passingFailureText(std::runtime_error("database is locked")), "database is locked");
}

class PassingFailureOfADatabaseTest : public Sandbox {};

TEST_F(PassingFailureOfADatabaseTest, anotherProgramsLockAndAFullDiskPassButATriggersRefusalDoesNot)
{
    AppDatabase::WriteWait impatient;
    impatient.timeout = std::chrono::milliseconds(10);
    const auto db = AppDatabase::open(sandbox(), {}, impatient);
    execute(*db, "CREATE TABLE t (x TEXT)");
    const auto insert = [&] { execute(*db, "INSERT INTO t VALUES (hex(randomblob(20000)))"); };
    bool passing = false;

    refuseWrites(*db, "t", "INSERT");
    ASSERT_EQ(failureOf(insert, passing), refusedWrite);
    EXPECT_FALSE(passing);
    allowWrites(*db, "t", "INSERT");

    fillTheDisk(*db);
    ASSERT_EQ(failureOf(insert, passing), "database or disk is full");
    EXPECT_TRUE(passing);
    freeTheDisk(*db);

    ForeignWrite other(sandbox());
    ASSERT_TRUE(failureOf(insert, passing));
    EXPECT_TRUE(passing);
}

TEST(PassingFailureOfAnInMemoryDatabaseTest, aReadOnlyStorePassesAndSaysSo)
{
    const auto db = AppDatabase::inMemory();
    execute(*db, "CREATE TABLE t (x TEXT)");
    const auto insert = [&] { execute(*db, "INSERT INTO t VALUES ('x')"); };
    bool passing = false;
    makeReadOnly(*db);
    try {
        insert();
        ADD_FAILURE() << "written to a read-only store";
    } catch (const std::exception& error) {
        EXPECT_TRUE(isPassingFailure(error));
        EXPECT_EQ(passingFailureText(error), "the diary cannot be written: its file is read-only");
    }
    makeWritable(*db);
    EXPECT_FALSE(failureOf(insert, passing));
}

} // namespace
} // namespace quillmere::test
