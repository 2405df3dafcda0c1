#include "core/storage/AppDatabase.h"
#include "core/tracking/MeetingStore.h"
#include "tests/support/DatabaseQueries.h"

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

class MeetingStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    MeetingStore meetings{db};

    std::vector<std::string> titlesOverlapping(Instant start, Instant end, Instant now)
    {
        std::vector<std::string> titles;
        for (const Meeting& meeting : meetings.overlapping(InstantRange{start, end}, now))
            titles.push_back(meeting.title);
        return titles;
    }
};

} // namespace

TEST_F(MeetingStoreTest, insertsARunningMeetingWithEmptyNotes)
{
    const auto id = meetings.insert(at(5), "Call at 09:00", TimeZone::fixed(3600));

    EXPECT_EQ(meetings.get(id), (Meeting{.id = id,
                                         .startedAt = at(5),
                                         .endedAt = std::nullopt,
                                         .lastSeenAt = at(5),
                                         .tzOffset = 3600,
                                         .title = "Call at 09:00",
                                         .notes = ""}));
    EXPECT_EQ(meetings.get(id + 1), std::nullopt);
}

TEST_F(MeetingStoreTest, endsNeverBeforeTheStartAndASecondEndWins)
{
    const auto id = meetings.insert(at(5), "Call", TimeZone::fixed(0));

    meetings.end(id, at(5) - Seconds(5));
    EXPECT_EQ(meetings.get(id)->endedAt, at(5));
    EXPECT_EQ(meetings.get(id)->lastSeenAt, at(5));

    meetings.end(id, at(6));
    EXPECT_EQ(meetings.get(id)->endedAt, at(6));
    EXPECT_EQ(meetings.get(id)->lastSeenAt, at(6));
}

TEST_F(MeetingStoreTest, aHeartbeatMovesOnlyARunningMeeting)
{
    const auto running = meetings.insert(at(5), "Running", TimeZone::fixed(0));
    const auto ended = meetings.insert(at(5), "Ended", TimeZone::fixed(0));
    meetings.end(ended, at(5.5));

    meetings.heartbeat(running, at(5.25));
    meetings.heartbeat(ended, at(6));

    EXPECT_EQ(meetings.get(running)->lastSeenAt, at(5.25));
    EXPECT_EQ(meetings.get(ended)->lastSeenAt, at(5.5));
}

TEST_F(MeetingStoreTest, updatesTitleAndNotes)
{
    const auto id = meetings.insert(at(5), "Call", TimeZone::fixed(0));

    meetings.update(id, "Planning", "- [ ] agenda");

    EXPECT_EQ(meetings.get(id)->title, "Planning");
    EXPECT_EQ(meetings.get(id)->notes, "- [ ] agenda");
}

TEST_F(MeetingStoreTest, replacesATitleOnlyWhileItIsTheExpectedOne)
{
    const auto id = meetings.insert(at(5), "Call at 09:00", TimeZone::fixed(0));
    struct Case {
        std::int64_t id;
        std::string expected;
        bool changed;
        std::string titleAfter;
    };
    const std::vector<Case> cases{
        {id, "call at 09:00", false, "Call at 09:00"},
        {id, "Call at 09:00", true, "Anna <> Ben"},
        {id, "Call at 09:00", false, "Anna <> Ben"},
        {id + 1, "Anna <> Ben", false, "Anna <> Ben"},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(meetings.updateTitle(each.id, "Anna <> Ben", each.expected), each.changed) << each.expected;
        EXPECT_EQ(meetings.get(id)->title, each.titleAfter);
    }
}

TEST_F(MeetingStoreTest, closesDanglingMeetingsAtTheirLastHeartbeatOnce)
{
    const auto first = meetings.insert(at(6), "First", TimeZone::fixed(0));
    const auto second = meetings.insert(at(7), "Second", TimeZone::fixed(0));
    meetings.heartbeat(first, at(6) + Seconds(30));
    meetings.heartbeat(second, at(7.25));

    EXPECT_EQ(meetings.closeDangling(), 2);
    EXPECT_EQ(meetings.closeDangling(), 0);
    EXPECT_EQ(meetings.get(first)->endedAt, at(6) + Seconds(30));
    EXPECT_EQ(meetings.get(second)->endedAt, at(7.25));
}

TEST_F(MeetingStoreTest, findsTheMeetingsThatOverlapADay)
{
    meetings.insert(at(-0.5), "Open since 03:30", TimeZone::fixed(0));
    const auto endsAtStart = meetings.insert(at(-1), "Ends at 04:00", TimeZone::fixed(0));
    meetings.end(endsAtStart, at(0));
    meetings.insert(at(24), "Starts at the next 04:00", TimeZone::fixed(0));
    const auto later = meetings.insert(at(6), "Ended at 11:00", TimeZone::fixed(0));
    meetings.end(later, at(7));

    EXPECT_THAT(titlesOverlapping(at(0), at(24), at(5)), ElementsAre("Open since 03:30", "Ended at 11:00"));
}

TEST_F(MeetingStoreTest, anOpenMeetingReachesUpToNowOrItsOwnStart)
{
    meetings.insert(at(6), "Open from 10:00", TimeZone::fixed(0));
    struct Case {
        double start, end, now;
        bool found;
    };
    const std::vector<Case> cases{
        {5, 7, 9, true},     // running: reaches now
        {8, 9, 9, true},     // a range after the start, before now
        {9.5, 10, 9, false}, // after now
        {5.5, 7, 5, true}, // clock moved back: the meeting still counts from its start
        {5, 6, 5, false},    // a range that ends at its start
    };
    for (const Case& each : cases)
        EXPECT_EQ(titlesOverlapping(at(each.start), at(each.end), at(each.now)).size(), each.found ? 1u : 0u)
            << each.start << ".." << each.end << " now " << each.now;
}

TEST_F(MeetingStoreTest, ordersMeetingsWithTheSameStartById)
{
    meetings.insert(at(6), "First", TimeZone::fixed(0));
    meetings.insert(at(6), "Second", TimeZone::fixed(0));
    meetings.insert(at(5), "Earlier", TimeZone::fixed(0));

    EXPECT_THAT(titlesOverlapping(at(0), at(24), at(8)), ElementsAre("Earlier", "First", "Second"));
}

TEST_F(MeetingStoreTest, fetchingInsideACallersReadGivesTheSameMeetings)
{
    meetings.insert(at(6), "Call", TimeZone::fixed(0));

    const auto fetched = db->read([](SQLite::Database& connection) {
        return MeetingStore::fetchOverlapping(connection, InstantRange{at(0), at(24)}, at(8));
    });

    EXPECT_EQ(fetched, meetings.overlapping(InstantRange{at(0), at(24)}, at(8)));
    EXPECT_EQ(fetched.size(), 1u);
}
