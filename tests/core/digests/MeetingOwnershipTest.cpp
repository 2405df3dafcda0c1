#include "core/day/DayQuery.h"
#include "core/digests/MeetingOwnership.h"
#include "core/storage/AppDatabase.h"
#include "core/tracking/MeetingStore.h"
#include "tests/support/TestClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillmere;

namespace {

const Instant noon = instantFromEpochSeconds(1741780800.0); // 2025-03-12 12:00 UTC

Instant at(double seconds)
{
    return noon + Seconds(seconds);
}

DayMeeting meeting(std::int64_t id, double start, double end)
{
    return DayMeeting{id, at(start), at(end), false, "Call " + std::to_string(id), ""};
}

} // namespace

TEST(MeetingOwnership, decidesTheOwnerOfAnInstant)
{
    struct Case {
        const char* what;
        std::vector<DayMeeting> meetings;
        double instant;
        std::optional<std::int64_t> owner;
    };
    const Case cases[] = {
        {"599 s after the end is still inside the grace period", {meeting(1, 0, 1000)}, 1599, 1},
        {"600 s after the end is past it", {meeting(1, 0, 1000)}, 1600, std::nullopt},
        {"the very start belongs to the meeting", {meeting(1, 0, 1000)}, 0, 1},
        {"before the start belongs to none", {meeting(1, 0, 1000)}, -1, std::nullopt},
        {"the end belongs to a meeting starting then", {meeting(1, 0, 1000), meeting(2, 1000, 2000)}, 1000, 2},
        {"else the end belongs to the ended one", {meeting(1, 0, 1000), meeting(2, 1001, 2000)}, 1000, 1},
        {"of two ended ones the later end wins", {meeting(2, 0, 1100), meeting(1, 0, 1000)}, 1200, 2},
        {"on equal ends the later start wins", {meeting(1, 100, 1000), meeting(2, 0, 1000)}, 1200, 1},
        {"on equal starts the larger id wins", {meeting(2, 0, 1000), meeting(7, 0, 1000)}, 1200, 7},
        {"overlapping meetings: the first listed", {meeting(5, 0, 1000), meeting(3, 500, 1500)}, 700, 5},
        {"a running meeting wins over the grace of an ended one", {meeting(1, 0, 1000), meeting(2, 1100, 2000)}, 1200,
         2},
        {"no meetings, no owner", {}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MeetingOwnership::owner(at(c.instant), c.meetings), c.owner);
    }
}

TEST(MeetingOwnership, theGraceEndsTenMinutesAfterTheMeeting)
{
    EXPECT_EQ(MeetingOwnership::graceEnd(meeting(1, 0, 1000)), at(1600));
}

class MeetingOfNoteTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    TestClock clock{at(0)};
    DayQuery query{db, clock};
    MeetingStore meetings{db};
};

TEST_F(MeetingOfNoteTest, aRunningMeetingOwnsANoteEvenWhenItsRecordEndsEarlier)
{
    const auto running = meetings.insert(at(-3600), "Standup", TimeZone::fixed(0));

    // The clock lags behind the note: the open record ends at the clock's now, before the note.
    const auto found = MeetingOwnership::meetingOfNoteCreatedAt(query, at(120));

    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, running);
    EXPECT_TRUE(found->isOpen);
    EXPECT_GT(found->end, at(120));
}

TEST_F(MeetingOfNoteTest, anEndedMeetingOwnsNotesOnlyWithinTheGracePeriod)
{
    const auto ended = meetings.insert(at(-3600), "Review", TimeZone::fixed(0));
    meetings.end(ended, at(-1000));

    ASSERT_TRUE(MeetingOwnership::meetingOfNoteCreatedAt(query, at(-401)).has_value());
    EXPECT_EQ(MeetingOwnership::meetingOfNoteCreatedAt(query, at(-401))->id, ended);
    EXPECT_FALSE(MeetingOwnership::meetingOfNoteCreatedAt(query, at(-400)).has_value());
}
