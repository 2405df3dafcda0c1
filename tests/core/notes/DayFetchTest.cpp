#include "core/notes/ClipStore.h"
#include "core/notes/NoteStore.h"
#include "core/storage/AppDatabase.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const InstantRange day{instantFromEpochMillis(1'000'000), instantFromEpochMillis(2'000'000)};

class DayFetchTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();

    std::vector<WrittenNote> notes(const InstantRange& range)
    {
        return db->read([&](SQLite::Database& connection) { return NoteStore::fetchNotes(connection, range); });
    }

    std::vector<Clip> clips(const InstantRange& range)
    {
        return db->read([&](SQLite::Database& connection) { return ClipStore::fetchClips(connection, range); });
    }
};

} // namespace

TEST_F(DayFetchTest, fetchesTheNotesCreatedInARangeIncludingItsStartOnly)
{
    execute(*db, R"sql(
INSERT INTO notes (id, created_at, updated_at, tz_offset, title, body) VALUES
  (1, 999999, 999999, 0, 'Before', ''),
  (2, 1500000, 1900000, 3600, 'Later', 'text'),
  (3, 1000000, 1000000, 3600, 'At the start', ''),
  (4, 2000000, 2000000, 0, 'At the end', ''),
  (5, 1500000, 1500000, 0, 'Same time, higher id', '');
)sql");

    EXPECT_THAT(notes(day),
                ElementsAre(WrittenNote{3, instantFromEpochMillis(1000000), instantFromEpochMillis(1000000), 3600,
                                        u"At the start", u""},
                            WrittenNote{2, instantFromEpochMillis(1500000), instantFromEpochMillis(1900000), 3600,
                                        u"Later", u"text"},
                            WrittenNote{5, instantFromEpochMillis(1500000), instantFromEpochMillis(1500000), 0,
                                        u"Same time, higher id", u""}));
}

TEST_F(DayFetchTest, fetchesTheClipsFirstClippedInARange)
{
    execute(*db, R"sql(
INSERT INTO web_clips (id, first_clipped_at, clipped_at, tz_offset, bundle_id, url, page_url, title, content) VALUES
  (1, 999999, 1500000, 0, 'com.google.Chrome', 'https://a.example', 'https://a.example', 'Before', ''),
  (2, 1000000, 1900000, 3600, 'com.brave.Browser', 'https://b.example/#part', 'https://b.example/', 'Clipped', '# B'),
  (3, 2000000, 2000000, 0, 'com.google.Chrome', 'https://c.example', 'https://c.example', 'At the end', '');
)sql");

    EXPECT_THAT(clips(day), ElementsAre(Clip{.id = 2,
                                             .firstClippedAt = instantFromEpochMillis(1000000),
                                             .clippedAt = instantFromEpochMillis(1900000),
                                             .tzOffset = 3600,
                                             .bundleId = "com.brave.Browser",
                                             .url = "https://b.example/#part",
                                             .pageURL = "https://b.example/",
                                             .title = "Clipped",
                                             .content = "# B"}));
    EXPECT_THAT(clips(InstantRange{instantFromEpochMillis(3'000'000), instantFromEpochMillis(4'000'000)}), IsEmpty());
}
