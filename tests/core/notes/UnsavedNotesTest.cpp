#include "core/notes/NoteStore.h"
#include "core/notes/UnsavedNotes.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace quillmere {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using Note = UnsavedNotes::Note;

const Instant created = instantFromEpochSeconds(1'765'029'900);
const Instant nextStart = created + Seconds(86'400);

class UnsavedNotesTest : public test::Sandbox {
protected:
    std::filesystem::path file() const { return sandbox() / UnsavedNotes::fileName; }
    std::vector<WrittenNote> stored() const { return NoteStore(db).notes({created - Seconds(3600), nextStart}); }

    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    test::LogCapture log;
};

TEST_F(UnsavedNotesTest, keepsNotesInAFileOnlyTheOwnerReadsAndStoresThemAtTheNextStart)
{
    UnsavedNotes::keep(sandbox(), {{created, u"Plan", u"- [ ] call Anna\u00e4"}, {created + Seconds(60), u"", u"second"}});
    struct stat status {};
    ASSERT_EQ(::stat(file().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart), 2);

    const auto notes = stored();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].title, u"Plan");
    EXPECT_EQ(notes[0].body, u"- [ ] call Anna\u00e4");
    EXPECT_EQ(notes[0].createdAt, created);
    EXPECT_EQ(notes[0].updatedAt, nextStart);
    EXPECT_EQ(notes[1].body, u"second");
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_THAT(log.lines(), Contains(HasSubstr("Quillmere: kept 2 notes the store refused in ")));
    EXPECT_THAT(log.lines(), Contains(HasSubstr("kept unsaved at the last quit")));
}

TEST_F(UnsavedNotesTest, keepingAgainAddsToTheNotesNotStoredYet)
{
    UnsavedNotes::keep(sandbox(), {{created, u"", u"first"}});
    UnsavedNotes::keep(sandbox(), {{created, u"", u"second"}});
    EXPECT_EQ(UnsavedNotes::kept(sandbox()), (std::vector<Note>{{created, u"", u"first"}, {created, u"", u"second"}}));
}

TEST_F(UnsavedNotesTest, aNoteTheStoreRefusesAgainStaysForTheNextStart)
{
    test::execute(*db, "CREATE TRIGGER refuse BEFORE INSERT ON notes WHEN NEW.title = 'Refused' "
                       "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    UnsavedNotes::keep(sandbox(), {{created, u"Kept", u"a"}, {created, u"Refused", u"b"}});

    EXPECT_THROW(UnsavedNotes::restore(sandbox(), db, nextStart), std::exception);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(UnsavedNotes::kept(sandbox()), (std::vector<Note>{{created, u"Refused", u"b"}}));
}

TEST_F(UnsavedNotesTest, aDamagedFileIsSetAsideAndBlocksNothing)
{
    std::ofstream(file()) << "[{\"title\": ";
    UnsavedNotes::keep(sandbox(), {{created, u"", u"new"}});
    EXPECT_EQ(UnsavedNotes::kept(sandbox()), (std::vector<Note>{{created, u"", u"new"}}));
    EXPECT_TRUE(std::filesystem::exists(sandbox() / "unsaved-notes.json.unreadable"));
    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart), 1);
}

TEST_F(UnsavedNotesTest, withoutAFileThereIsNothingToStore)
{
    EXPECT_EQ(UnsavedNotes::restore(sandbox(), db, nextStart), 0);
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
} // namespace quillmere
