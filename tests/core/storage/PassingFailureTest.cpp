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

TEST(PassingFailureTest, toldByTheResultCodeWhateverTheMessageSays)
{
    struct Case {
        SQLite::Exception error;
        bool passing;
    };
    const Case cases[] = {
        {SQLite::Exception("database is locked (the write was given up for the quit)", SQLITE_BUSY), true},
        {SQLite::Exception("database is locked", SQLITE_BUSY_SNAPSHOT), true},
        {SQLite::Exception("database table is locked", SQLITE_LOCKED_SHAREDCACHE), true},
        {SQLite::Exception("database or disk is full", SQLITE_FULL), true},
        {SQLite::Exception("disk I/O error", SQLITE_IOERR_SHMSIZE), true},
        {SQLite::Exception("database or disk is full", SQLITE_CONSTRAINT_TRIGGER), false},
        {SQLite::Exception("database is locked", SQLITE_CORRUPT), false},
        {SQLite::Exception("disk I/O error", SQLITE_IOERR_READ), false},
        {SQLite::Exception("database is locked"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPassingFailure(c.error), c.passing) << c.error.getErrorCode() << " " << c.error.what();
    EXPECT_FALSE(isPassingFailure(std::runtime_error("database is locked")));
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

} // namespace
} // namespace quillmere::test
