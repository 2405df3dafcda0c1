#include "core/storage/Migrator.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace quillmere;

namespace {

SQLite::Database memory()
{
    SQLite::Database connection(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    connection.exec("PRAGMA foreign_keys = ON");
    return connection;
}

bool hasTable(SQLite::Database& connection, const std::string& name)
{
    return connection.tableExists(name);
}

} // namespace

TEST(Migrator, appliesEachMigrationOnceInOrder)
{
    auto connection = memory();
    const std::vector<Migration> migrations{{"one", "CREATE TABLE one (x);"}, {"two", "CREATE TABLE two (x);"}};

    Migrator::apply(connection, migrations);
    Migrator::apply(connection, migrations); // would fail on "table one already exists" if it ran again

    EXPECT_EQ(Migrator::applied(connection), (std::vector<std::string>{"one", "two"}));
}

TEST(Migrator, aFailingMigrationEndsTheRunAndTheNextRunRetriesFromThere)
{
    auto connection = memory();
    std::vector<Migration> migrations{{"one", "CREATE TABLE one (x);"},
                                      {"two", "CREATE TABLE two (x); INSERT INTO nowhere VALUES (1);"},
                                      {"three", "CREATE TABLE three (x);"}};

    EXPECT_THROW(Migrator::apply(connection, migrations), SQLite::Exception);
    EXPECT_EQ(Migrator::applied(connection), (std::vector<std::string>{"one"}));
    EXPECT_FALSE(hasTable(connection, "two"));
    EXPECT_FALSE(hasTable(connection, "three"));

    migrations[1].sql = "CREATE TABLE two (x);";
    Migrator::apply(connection, migrations);
    EXPECT_EQ(Migrator::applied(connection), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(Migrator, aMigrationThatLeavesAForeignKeyBrokenIsRolledBack)
{
    auto connection = memory();
    const std::vector<Migration> migrations{
        {"orphans", "CREATE TABLE parent (id INTEGER PRIMARY KEY);"
                    "CREATE TABLE child (parent_id INTEGER REFERENCES parent(id));"
                    "INSERT INTO child VALUES (7);"}};

    try {
        Migrator::apply(connection, migrations);
        FAIL() << "a migration with an orphan row was applied";
    } catch (const SQLite::Exception& error) {
        EXPECT_EQ(error.getErrorCode(), SQLITE_CONSTRAINT);
        EXPECT_STREQ(error.what(), "FOREIGN KEY constraint failed in table child");
    }
    EXPECT_TRUE(Migrator::applied(connection).empty());
    EXPECT_FALSE(hasTable(connection, "child"));
    EXPECT_EQ(connection.execAndGet("PRAGMA foreign_keys").getInt(), 1);
}

TEST(Migrator, foreignKeysAreOffWhileAMigrationRebuildsATable)
{
    auto connection = memory();
    connection.exec("CREATE TABLE parent (id INTEGER PRIMARY KEY); INSERT INTO parent VALUES (1);"
                    "CREATE TABLE child (parent_id INTEGER REFERENCES parent(id)); INSERT INTO child VALUES (1);");
    // Dropping the referenced table would fail (or cascade) with enforcement on.
    const std::vector<Migration> migrations{
        {"rebuild", "CREATE TABLE parent_new (id INTEGER PRIMARY KEY, name TEXT);"
                    "INSERT INTO parent_new (id) SELECT id FROM parent; DROP TABLE parent;"
                    "ALTER TABLE parent_new RENAME TO parent;"}};

    Migrator::apply(connection, migrations);

    EXPECT_EQ(connection.execAndGet("SELECT count(*) FROM child").getInt(), 1);
    EXPECT_EQ(connection.execAndGet("PRAGMA foreign_keys").getInt(), 1);
}
