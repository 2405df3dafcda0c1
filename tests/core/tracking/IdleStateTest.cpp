#include "core/tracking/IdleState.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quillmere;
using Change = IdleState::Change;

namespace {

Instant at(double seconds)
{
    return instantFromEpochSeconds(1'700'000'000 + seconds);
}

} // namespace

TEST(IdleState, becomesIdleAtTheThresholdDatedAtTheLastInputAndActiveOnlyBelowIt)
{
    IdleState state(Seconds(300));
    EXPECT_EQ(state.check(at(1000), Seconds(299.9)), std::nullopt);
    EXPECT_EQ(state.check(at(1001), Seconds(300)), Change::becameIdle(at(701)));
    EXPECT_TRUE(state.isIdle());
    EXPECT_EQ(state.check(at(1100), Seconds(400)), std::nullopt);
    EXPECT_EQ(state.check(at(1105), Seconds(300)), std::nullopt);
    EXPECT_EQ(state.check(at(1110), Seconds(2)), Change::becameActive(at(1108)));
    EXPECT_FALSE(state.isIdle());
}

TEST(IdleState, aMeetingEndsIdlenessAtItsStartOrAtTheIdleStartWhenThatIsLater)
{
    struct Case {
        double meetingStart;
        double resume;
    };
    for (const Case c : {Case{400, 400}, Case{50, 100}}) {
        IdleState state(Seconds(300));
        ASSERT_EQ(state.check(at(405), Seconds(305)), Change::becameIdle(at(100)));
        EXPECT_EQ(state.meetingStarted(at(c.meetingStart)), Change::becameActive(at(c.resume))) << c.meetingStart;
        // However old the last input, no idle period begins during the meeting.
        EXPECT_EQ(state.check(at(4000), Seconds(3900)), std::nullopt);
        EXPECT_FALSE(state.isIdle());
    }
}

TEST(IdleState, idlenessAfterAMeetingStartsAtItsEndUnlessInputCameLater)
{
    struct Case {
        double ageAtCheck; // checked at 4000 s, after a meeting from 0 s to 3600 s
        double idleFrom;
    };
    for (const Case c : {Case{3990, 3600}, Case{300, 3700}}) {
        IdleState state(Seconds(300));
        state.meetingStarted(at(0));
        EXPECT_EQ(state.meetingEnded(at(3600), at(3600), Seconds(10)), std::nullopt);
        EXPECT_EQ(state.check(at(4000), Seconds(c.ageAtCheck)), Change::becameIdle(at(c.idleFrom))) << c.ageAtCheck;
    }
}

TEST(IdleState, aMeetingEndingAfterAnHourWithoutInputMakesTheUserIdleAtItsEnd)
{
    IdleState state(Seconds(300));
    state.meetingStarted(at(0));
    EXPECT_EQ(state.meetingEnded(at(3600), at(3601), Seconds(3601)), Change::becameIdle(at(3600)));
}
