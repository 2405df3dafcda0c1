#include "core/notes/NoteStore.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"

#include <SQLiteCpp/Exception.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;

namespace {

const Instant dayStart = instantFromEpochSeconds(1709611200); // 2024-03-05 04:00 UTC
Instant at(double hours)
{
    return dayStart + Seconds(hours * 3600);
}
const InstantRange day{at(0), at(24)};
const InstantRange nextDay{at(24), at(48)};

class NoteStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    NoteStore notes{db};

    std::u16string bodyOf(std::int64_t id) { return notes.get(id).value().body; }
};

} // namespace

TEST_F(NoteStoreTest, insertsANoteSavedAtItsCreationWithoutASaveInstant)
{
    const auto id = notes.insert(at(1), u"Plan", u"- [ ] a", std::nullopt, TimeZone::fixed(3600));

    EXPECT_EQ(notes.get(id), (WrittenNote{id, at(1), at(1), 3600, u"Plan", u"- [ ] a"}));
    EXPECT_EQ(notes.get(id + 1), std::nullopt);
}

TEST_F(NoteStoreTest, storesTheGivenOffsetElseTheZonesOffsetAtCreation)
{
    const auto berlin = TimeZone::named("Europe/Berlin").value();
    const Instant july = instantFromEpochSeconds(1719792000);

    const auto given = notes.insert(july, u"", u"", at(2), berlin, -18000);
    const auto summer = notes.insert(july, u"", u"", std::nullopt, berlin);
    const auto winter = notes.insert(at(1), u"", u"", std::nullopt, berlin);

    EXPECT_EQ(notes.get(given)->tzOffset, -18000);
    EXPECT_EQ(notes.get(given)->updatedAt, at(2));
    EXPECT_EQ(notes.get(summer)->tzOffset, 7200);
    EXPECT_EQ(notes.get(winter)->tzOffset, 3600);
}

TEST_F(NoteStoreTest, storesInstantsAsRoundedMilliseconds)
{
    notes.insert(instantFromEpochSeconds(1.0016), u"", u"", instantFromEpochSeconds(-1.0016), TimeZone::fixed(0));

    EXPECT_EQ(queryRows(*db, "SELECT created_at, updated_at FROM notes"), (std::vector<Row>{{"1002", "-1002"}}));
}

TEST_F(NoteStoreTest, keepsUtf16TextsWholeAndStoresThemAsUtf8)
{
    const std::u16string body = u"\U0001F600 caf\u00E9\u2028- [ ] a\r\n";

    const auto id = notes.insert(at(1), u"\U0001F389", body, std::nullopt, TimeZone::fixed(0));

    EXPECT_EQ(bodyOf(id), body);
    EXPECT_EQ(notes.get(id)->title, u"\U0001F389");
    EXPECT_EQ(queryRows(*db, "SELECT hex(title), length(body) FROM notes"), (std::vector<Row>{{"F09F8E89", "16"}}));
}

TEST_F(NoteStoreTest, updatesTitleBodyAndSaveInstantOnly)
{
    const auto id = notes.insert(at(1), u"Plan", u"a", std::nullopt, TimeZone::fixed(3600));

    notes.update(id, u"Plan B", u"b", at(3));

    EXPECT_EQ(notes.get(id), (WrittenNote{id, at(1), at(3), 3600, u"Plan B", u"b"}));
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM notes"), 1);
}

// A window typing into a note whose deletion landed must hear of it, or its text is lost.
TEST_F(NoteStoreTest, updatingANoteThatIsGoneFailsAndWritesNothing)
{
    const auto id = notes.insert(at(1), u"Plan", u"a", std::nullopt, TimeZone::fixed(0));
    notes.remove(id);

    try {
        notes.update(id, u"Plan", u"typed since", at(2));
        ADD_FAILURE() << "an update of no row succeeded";
    } catch (const NoteStore::Missing& missing) {
        EXPECT_EQ(missing.id(), id);
        EXPECT_STREQ(missing.what(), "The note no longer exists.");
    }
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM notes"), 0);
}

TEST_F(NoteStoreTest, removesANoteAndIgnoresAnUnknownId)
{
    const auto id = notes.insert(at(1), u"Plan", u"a", std::nullopt, TimeZone::fixed(0));

    notes.remove(id);
    notes.remove(id);

    EXPECT_EQ(notes.get(id), std::nullopt);
}

TEST_F(NoteStoreTest, listsTheNotesCreatedInARange)
{
    const auto atStart = notes.insert(at(0), u"start", u"", std::nullopt, TimeZone::fixed(0));
    notes.insert(at(24), u"end", u"", std::nullopt, TimeZone::fixed(0));
    const auto inside = notes.insert(at(5), u"inside", u"", std::nullopt, TimeZone::fixed(0));

    std::vector<std::int64_t> ids;
    for (const WrittenNote& note : notes.notes(day))
        ids.push_back(note.id);
    EXPECT_THAT(ids, ElementsAre(atStart, inside));
}

TEST_F(NoteStoreTest, findsTheLatestNoteOfAnExactTitleInARange)
{
    notes.insert(at(1), u"todos", u"lower case", std::nullopt, TimeZone::fixed(0));
    EXPECT_EQ(notes.latest(u"Todos", day), std::nullopt);

    notes.insert(at(2), u"Todos", u"first", std::nullopt, TimeZone::fixed(0));
    const auto later = notes.insert(at(3), u"Todos", u"second", std::nullopt, TimeZone::fixed(0));
    const auto sameTimeHigherId = notes.insert(at(3), u"Todos", u"third", std::nullopt, TimeZone::fixed(0));
    notes.insert(at(24), u"Todos", u"next day", std::nullopt, TimeZone::fixed(0));

    EXPECT_EQ(notes.latest(u"Todos", day)->id, sameTimeHigherId);
    notes.remove(sameTimeHigherId);
    EXPECT_EQ(notes.latest(u"Todos", day)->id, later);
    EXPECT_EQ(notes.latest(u"Todos", InstantRange{at(0), at(2)}), std::nullopt);
}

TEST_F(NoteStoreTest, appendingToTodaysTodosNoteCreatesItOnceAndAppendsAfter)
{
    const auto first = notes.appendTodo(u"  call back \n", day, at(1), TimeZone::fixed(3600));
    ASSERT_TRUE(first);
    EXPECT_EQ(notes.get(*first), (WrittenNote{*first, at(1), at(1), 3600, u"Todos", u"- [ ] call back"}));

    EXPECT_EQ(notes.appendTodo(u"\U0001F600 party", day, at(2), TimeZone::fixed(3600)), first);
    EXPECT_EQ(notes.appendTodo(u"   ", day, at(3), TimeZone::fixed(3600)), std::nullopt);

    EXPECT_EQ(notes.get(*first), (WrittenNote{*first, at(1), at(2), 3600, u"Todos",
                                              u"- [ ] call back\n- [ ] \U0001F600 party"}));
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM notes"), 1);
}

TEST_F(NoteStoreTest, appendsToTheLatestTodosNoteOfTheDayAfterWhatTheUserWrote)
{
    const auto lowerCase = notes.insert(at(1), u"todos", u"- [ ] not this", std::nullopt, TimeZone::fixed(0));
    const auto older = notes.insert(at(2), u"Todos", u"older", std::nullopt, TimeZone::fixed(0));
    const auto latest = notes.insert(at(3), u"Todos", u"Shopping", std::nullopt, TimeZone::fixed(0));

    EXPECT_EQ(notes.appendTodo(u"milk", day, at(4), TimeZone::fixed(0)), latest);

    EXPECT_EQ(bodyOf(latest), u"Shopping\n- [ ] milk");
    EXPECT_EQ(bodyOf(older), u"older");
    EXPECT_EQ(bodyOf(lowerCase), u"- [ ] not this");
}

TEST_F(NoteStoreTest, startsANewTodosNoteOnTheNextDay)
{
    const auto yesterday = notes.appendTodo(u"a", day, at(23), TimeZone::fixed(0)).value();

    const auto today = notes.appendTodo(u"b", nextDay, at(24), TimeZone::fixed(0)).value();

    EXPECT_NE(today, yesterday);
    EXPECT_EQ(bodyOf(yesterday), u"- [ ] a");
    EXPECT_EQ(bodyOf(today), u"- [ ] b");
    EXPECT_EQ(notes.get(today)->createdAt, at(24));
}

TEST_F(NoteStoreTest, passesDatabaseErrorsOnAndWritesNothingForAFailedAppend)
{
    const auto id = notes.insert(at(1), u"Todos", u"- [ ] a", std::nullopt, TimeZone::fixed(0));
    refuseWrites(*db, "notes", "UPDATE");

    EXPECT_THROW(notes.update(id, u"Todos", u"b", at(2)), SQLite::Exception);
    EXPECT_THROW(notes.appendTodo(u"b", day, at(2), TimeZone::fixed(0)), SQLite::Exception);

    EXPECT_EQ(bodyOf(id), u"- [ ] a");
}
