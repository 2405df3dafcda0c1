#include "tests/app/notes/QStringPrinter.h"
#include "app/notes/SaveFailures.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/ForeignWrite.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace quillmere {
namespace {

using namespace std::chrono_literals;

// A database file whose writes from this thread give up as a window's do, after a loop's budget.
class SaveFailuresTest : public test::Sandbox {
protected:
    void SetUp() override
    {
        Sandbox::SetUp();
        AppDatabase::WriteWait wait;
        wait.untilStopped = true;
        wait.impatientThread = std::this_thread::get_id();
        wait.impatientTimeout = 20ms;
        database = AppDatabase::open(sandbox(), {}, wait);
    }

    void TearDown() override
    {
        database.reset();
        Sandbox::TearDown();
    }

    // What the window says when a save fails as `save` does.
    QString shownReason(const std::function<void()>& save)
    {
        SaveFailures failures;
        try {
            save();
        } catch (const std::exception& error) {
            failures.add("saving note", error);
        }
        return failures.error();
    }

    void writeOnce()
    {
        database->write([](SQLite::Database& db) { db.exec("CREATE TABLE IF NOT EXISTS scratch (x)"); });
    }

    test::LogCapture log;
    std::shared_ptr<AppDatabase> database;
};

TEST_F(SaveFailuresTest, anotherProgramsWriteIsNamedAsSuch)
{
    test::ForeignWrite foreign(sandbox());
    EXPECT_EQ(shownReason([&] { writeOnce(); }), SaveFailures::anotherProgramWrites);
}

// The write ahead of the window's may itself wait for another program: the window cannot tell.
TEST_F(SaveFailuresTest, aSaveThatGaveUpBehindThisProgramsOwnWriteSaysOnlyThatTheDatabaseIsBusy)
{
    std::promise<void> holding;
    std::promise<void> release;
    std::thread background([&] {
        database->write([&](SQLite::Database&) {
            holding.set_value();
            release.get_future().wait();
        });
    });
    holding.get_future().wait();
    const QString reason = shownReason([&] { writeOnce(); });
    release.set_value();
    background.join();
    EXPECT_EQ(reason, SaveFailures::databaseBusy);
}

TEST_F(SaveFailuresTest, anyOtherErrorIsShownWithItsOwnText)
{
    EXPECT_EQ(shownReason([] { throw std::runtime_error("disk I/O error"); }), QStringLiteral("disk I/O error"));
    EXPECT_EQ(shownReason([&] { database->write([](SQLite::Database& db) { db.exec("INSERT INTO nowhere VALUES (1)"); }); }),
              QStringLiteral("no such table: nowhere"));
}

TEST_F(SaveFailuresTest, theLogKeepsTheDatabasesOwnWords)
{
    test::ForeignWrite foreign(sandbox());
    shownReason([&] { writeOnce(); });
    EXPECT_THAT(log.lines(), ::testing::Contains(::testing::HasSubstr("Quillmere: saving note failed: database is locked")));
}

} // namespace
} // namespace quillmere
