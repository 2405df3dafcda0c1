#include "core/notes/TodoQuery.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"

#include <SQLiteCpp/Exception.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Epoch milliseconds of 2024-03-05 04:00 UTC plus `hours`.
std::int64_t millis(int hours)
{
    return 1709611200000 + std::int64_t{hours} * 3600000;
}

Instant at(int hours)
{
    return instantFromEpochMillis(millis(hours));
}

class TodoQueryTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();

    void note(int id, int hours, const std::string& title, const std::string& body)
    {
        execute(*db, "INSERT INTO notes (id, created_at, updated_at, tz_offset, title, body) VALUES (" +
                         std::to_string(id) + ", " + std::to_string(millis(hours)) + ", " +
                         std::to_string(millis(hours)) + ", 3600, '" + title + "', '" + body + "')");
    }

    void meeting(int id, int hours, const char* endedAt, const std::string& title, const std::string& notes)
    {
        execute(*db, "INSERT INTO meetings (id, started_at, ended_at, last_seen_at, tz_offset, title, notes) VALUES (" +
                         std::to_string(id) + ", " + std::to_string(millis(hours)) + ", " + endedAt + ", " +
                         std::to_string(millis(hours)) + ", 7200, '" + title + "', '" + notes + "')");
    }
};

// The sources of the groups, in order, as "note 1", "meeting 2".
std::vector<std::string> sources(const std::vector<TodoGroup>& groups)
{
    std::vector<std::string> named;
    for (const TodoGroup& group : groups)
        named.push_back((group.source.kind == TodoSource::Kind::note ? "note " : "meeting ") +
                        std::to_string(group.source.id));
    return named;
}

} // namespace

TEST_F(TodoQueryTest, groupsTheTodosOfNotesAndMeetingsNewestFirstNotesFirstAtEqualTimes)
{
    note(1, 1, "Morning", "- [ ] one\n- [x] two");
    meeting(2, 5, "NULL", "Running call", "* [ ] ask\nnot a todo");
    note(3, 5, "At the call", "+ [X] noted");
    meeting(4, 3, std::to_string(millis(4)).c_str(), "Standup", "- [x] report");
    note(5, 2, "Links", "see [docs](https://example.org)");
    note(6, 4, "Code", "```\n- [ ] hidden\n```");
    note(7, 6, "Plain", "no brackets at all");
    meeting(8, 7, "NULL", "Quiet call", "");

    const TodoList list = TodoQuery(db).load();

    EXPECT_THAT(sources(list.groups()), ElementsAre("note 3", "meeting 2", "meeting 4", "note 1"));
    const TodoGroup& running = list.groups()[1];
    EXPECT_EQ(running.title, u"Running call");
    EXPECT_EQ(running.time, at(5));
    EXPECT_EQ(running.tzOffset, 7200);
    EXPECT_EQ(running.todos, (std::vector<Todo>{Todo{.line = 0,
                                                     .bracketRange = {2, 3},
                                                     .boxRange = {3, 1},
                                                     .textRange = {6, 3},
                                                     .text = u"ask",
                                                     .done = false}}));
    const TodoGroup& morning = list.groups()[3];
    EXPECT_EQ(morning.title, u"Morning");
    EXPECT_EQ(morning.time, at(1));
    EXPECT_EQ(morning.tzOffset, 3600);
    EXPECT_EQ(morning.todos.size(), 2u);
    EXPECT_EQ(list.openCount(), 2);
}

TEST_F(TodoQueryTest, givesTodoRangesInUtf16UnitsOfTheStoredText)
{
    note(1, 1, "\xF0\x9F\x8E\x89", "\xF0\x9F\x98\x80\r\n- [ ] caf\xC3\xA9");

    const TodoList list = TodoQuery(db).load();

    ASSERT_EQ(list.groups().size(), 1u);
    EXPECT_EQ(list.groups()[0].title, u"\U0001F389");
    EXPECT_EQ(list.groups()[0].todos, (std::vector<Todo>{Todo{.line = 1,
                                                              .bracketRange = {6, 3},
                                                              .boxRange = {7, 1},
                                                              .textRange = {10, 4},
                                                              .text = u"caf\u00E9",
                                                              .done = false}}));
}

TEST_F(TodoQueryTest, givesADaysGroupsOldestFirstWithoutTheOneAtItsEnd)
{
    note(1, 0, "At the start", "- [ ] a");
    meeting(2, 0, "NULL", "Also at the start", "- [ ] b");
    note(3, 12, "Midday", "- [x] c");
    note(4, 24, "At the end", "- [ ] d");

    const TodoList list = TodoQuery(db).load();

    EXPECT_THAT(sources(list.groups(InstantRange{at(0), at(24)})), ElementsAre("note 1", "meeting 2", "note 3"));
    EXPECT_THAT(sources(list.groups(InstantRange{at(24), at(48)})), ElementsAre("note 4"));
    EXPECT_THAT(list.groups(InstantRange{at(48), at(72)}), IsEmpty());
}

TEST_F(TodoQueryTest, countsNoOpenTodosWhenAllAreDone)
{
    note(1, 1, "Done", "- [x] a\n- [X] b");

    EXPECT_EQ(TodoQuery(db).load().openCount(), 0);
    EXPECT_EQ(TodoList().openCount(), 0);
}

TEST_F(TodoQueryTest, passesADatabaseErrorOn)
{
    note(1, 1, "Plan", "- [ ] a");
    execute(*db, "DROP TABLE meetings");

    EXPECT_THROW(TodoQuery(db).load(), SQLite::Exception);
}
