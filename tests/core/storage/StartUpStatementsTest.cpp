#include "core/search/SearchIndex.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/MeetingStore.h"
#include "core/tracking/SpanStore.h"
#include "tests/support/DatabaseQueries.h"

#include <SQLiteCpp/Statement.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sqlite3.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Contains;
using ::testing::Each;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

const ForegroundState editor{"org.gnome.TextEditor", "Text Editor", "plan.md", std::nullopt};
const TimeZone utc = TimeZone::fixed(0);

int recordStatement(unsigned, void* context, void*, void* text)
{
    const std::string sql(static_cast<const char*>(text));
    // Statements of triggers come as "-- TRIGGER name"; their plans are the triggers' own.
    if (!sql.starts_with("--"))
        static_cast<std::vector<std::string>*>(context)->push_back(sql);
    return 0;
}

// The text of every statement the job runs on the database (in memory, one connection).
std::vector<std::string> statementsRunBy(AppDatabase& db, const std::function<void()>& job)
{
    std::vector<std::string> statements;
    db.write([&](SQLite::Database& connection) {
        sqlite3_trace_v2(connection.getHandle(), SQLITE_TRACE_STMT, recordStatement, &statements);
    });
    job();
    db.write([](SQLite::Database& connection) { sqlite3_trace_v2(connection.getHandle(), 0, nullptr, nullptr); });
    return statements;
}

// The lines of the statement's query plan, such as "SEARCH focus_spans USING INDEX ...".
std::vector<std::string> planOf(AppDatabase& db, const std::string& sql)
{
    return db.read([&](SQLite::Database& connection) {
        SQLite::Statement query(connection, "EXPLAIN QUERY PLAN " + sql);
        std::vector<std::string> lines;
        while (query.executeStep())
            lines.push_back(query.getColumn("detail").getString());
        return lines;
    });
}

struct StartUpWork {
    const char* name;
    std::function<void(const std::shared_ptr<AppDatabase>&)> run;
};

const StartUpWork startUpWork[] = {
    {"filling the search hashes", [](const auto& db) { SearchIndex::fillHashes(*db); }},
    {"closing the open spans", [](const auto& db) { SpanStore(db).closeDanglingSpans(); }},
    {"closing the open meetings", [](const auto& db) { MeetingStore(db).closeDangling(); }},
};

} // namespace

// On a year of use these statements find a handful of rows among hundreds of thousands: read in full,
// the table would cost every start of the application tens of milliseconds.
TEST(StartUpStatements, seekTheRowsTheyCompleteInsteadOfReadingTheirTables)
{
    for (const StartUpWork& work : startUpWork) {
        SCOPED_TRACE(work.name);
        auto db = AppDatabase::inMemory();
        // An open span with a title, whose search document has no hash yet, and an open meeting.
        SpanStore(db).open(editor, instantFromEpochSeconds(1'700'000'000), utc);
        MeetingStore(db).insert(instantFromEpochSeconds(1'700'000'000), "Planning", utc);

        const std::vector<std::string> statements = statementsRunBy(*db, [&] { work.run(db); });

        int planned = 0;
        for (const std::string& statement : statements) {
            SCOPED_TRACE(statement);
            const std::vector<std::string> plan = planOf(*db, statement);
            if (plan.empty())
                continue; // BEGIN and COMMIT read no table
            ++planned;
            EXPECT_THAT(plan, Contains(StartsWith("SEARCH")));
            EXPECT_THAT(plan, Each(Not(StartsWith("SCAN"))));
        }
        EXPECT_GT(planned, 0);
    }
}
