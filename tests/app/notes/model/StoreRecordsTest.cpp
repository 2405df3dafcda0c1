#include "app/notes/MeetingStoreRecords.h"
#include "app/notes/NoteStoreRecords.h"
#include "core/base/TimeZone.h"
#include "core/storage/AppDatabase.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

const Instant created = instantFromEpochSeconds(1'765'029'900);

TEST(NoteStoreRecords, keepsANotesTextsWithTheirSurrogatePairsThroughTheDatabase)
{
    NoteStoreRecords records{NoteStore(AppDatabase::inMemory())};
    const std::int64_t id = records.insert(created, u"Plan 😀", u"- [ ] wave 👋", created + Seconds(5));
    auto note = records.get(id);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->title, u"Plan 😀");
    EXPECT_EQ(note->body, u"- [ ] wave 👋");
    EXPECT_EQ(note->updatedAt, created + Seconds(5));

    records.update(id, u"Plan", u"- [x] wave 👋", created + Seconds(65));
    note = records.get(id);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->body, u"- [x] wave 👋");
    EXPECT_EQ(note->createdAt, created);

    records.remove(id);
    EXPECT_FALSE(records.get(id));
}

TEST(MeetingStoreRecords, changesATitleOnlyWhileItIsTheExpectedOne)
{
    const auto db = AppDatabase::inMemory();
    MeetingStore store(db);
    const std::int64_t id = store.insert(created, "Teams meeting 14:05", TimeZone::fixed(0));
    MeetingStoreRecords records{MeetingStore(db)};

    EXPECT_FALSE(records.updateTitle(id, "Design review", "Something else"));
    EXPECT_TRUE(records.updateTitle(id, "Design review", "Teams meeting 14:05"));
    records.update(id, "Design review", "Decided: ship");
    const auto meeting = records.get(id);
    ASSERT_TRUE(meeting);
    EXPECT_EQ(meeting->title, "Design review");
    EXPECT_EQ(meeting->notes, "Decided: ship");
}

} // namespace
} // namespace quillmere
