#include "core/tracking/MeetingDetector.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace quillmere;

namespace {

Instant at(double seconds)
{
    return instantFromEpochSeconds(seconds);
}

// One sample a second from `from` to `to`, both included.
struct Samples {
    bool on;
    int from;
    int to;
};

// An event with the time of the sample (or call) that produced it.
struct Seen {
    int when;
    MeetingDetector::Event event;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    return out << (seen.event.kind == MeetingDetector::Event::Kind::started ? "started at " : "ended at ")
               << epochSeconds(seen.event.at) << " (reported at " << seen.when << ")";
}

Seen started(int when, double from)
{
    return {when, MeetingDetector::Event::started(at(from))};
}

Seen ended(int when, double from)
{
    return {when, MeetingDetector::Event::ended(at(from))};
}

std::vector<Seen> feed(MeetingDetector& detector, const std::vector<Samples>& script)
{
    std::vector<Seen> seen;
    for (const Samples& samples : script) {
        for (int t = samples.from; t <= samples.to; ++t) {
            if (const auto event = detector.sample(samples.on, at(t)))
                seen.push_back({t, *event});
        }
    }
    return seen;
}

const bool on = true;
const bool off = false;

struct SampleCase {
    std::string name;
    std::vector<Samples> script;
    std::vector<Seen> expected;
    double startDelay = 10;
    double endDelay = 15;
};

void PrintTo(const SampleCase& c, std::ostream* out)
{
    *out << c.name;
}

class MeetingDetectorSamples : public ::testing::TestWithParam<SampleCase> {};

TEST_P(MeetingDetectorSamples, reportsStartsAndEndsAtTheRightSamplesWithTheRightDates)
{
    const SampleCase& c = GetParam();
    MeetingDetector detector(Seconds(c.startDelay), Seconds(c.endDelay));
    EXPECT_EQ(feed(detector, c.script), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Delays, MeetingDetectorSamples, ::testing::Values(
    SampleCase{"aCallStartsAfterTenSecondsAndEndsFifteenSecondsAfterTheMicGoesOff",
        {{on, 0, 59}, {off, 60, 80}}, {started(10, 0), ended(75, 60)}},
    SampleCase{"nineSecondsOfUseAreNoMeeting", {{on, 0, 8}, {off, 9, 30}}, {}},
    SampleCase{"aFalseStartIsForgottenFifteenSecondsAfterItsFirstOffSample",
        {{on, 0, 8}, {off, 9, 24}, {on, 25, 40}}, {started(35, 25)}},
    SampleCase{"aFalseStartStillPendingCountsAsPartOfTheMeeting",
        {{on, 0, 8}, {off, 9, 23}, {on, 24, 40}}, {started(34, 0)}},
    SampleCase{"theRunThatStartsAMeetingMustBeUninterrupted",
        {{on, 0, 4}, {off, 5, 11}, {on, 12, 30}}, {started(22, 0)}},
    SampleCase{"aNewEpisodeAfterAForgottenFalseStartIsDatedFromItsOwnFirstSample",
        {{on, 0, 4}, {off, 5, 20}, {on, 21, 40}}, {started(31, 21)}},
    SampleCase{"aPauseShorterThanTheEndDelayDoesNotSplitTheCall",
        {{on, 0, 59}, {off, 60, 73}, {on, 74, 100}}, {started(10, 0)}},
    SampleCase{"afterAForgivenPauseTheNextSilenceIsMeasuredFromItsOwnFirstOffSample",
        {{on, 0, 59}, {off, 60, 69}, {on, 70, 70}, {off, 71, 90}}, {started(10, 0), ended(86, 71)}},
    SampleCase{"anOffSampleAfterASleepEndsTheCallAtTheFirstOffSample",
        {{on, 0, 59}, {off, 60, 60}, {off, 1000, 1000}}, {started(10, 0), ended(1000, 60)}},
    SampleCase{"anOnSampleAfterASleepContinuesTheCall",
        {{on, 0, 59}, {off, 60, 60}, {on, 1000, 1000}, {off, 1001, 1016}}, {started(10, 0), ended(1016, 1001)}},
    SampleCase{"aSampleOutOfOrderNeverReachesADelay",
        {{on, 0, 59}, {off, 60, 60}, {off, 40, 40}, {off, 74, 75}}, {started(10, 0), ended(75, 60)}},
    SampleCase{"withNoStartDelayTheFirstOnSampleStartsAMeeting",
        {{off, 0, 4}, {on, 5, 6}}, {started(5, 5)}, 0, 15}),
    [](const auto& info) { return info.param.name; });

// Brings a detector with the default delays into a named state.
MeetingDetector detectorIn(const std::string& state)
{
    MeetingDetector detector(MeetingDetector::defaultStartDelay, MeetingDetector::defaultEndDelay);
    if (state == "pending")
        feed(detector, {{on, 0, 5}});
    else if (state == "running")
        feed(detector, {{on, 0, 59}});
    else if (state == "closing")
        feed(detector, {{on, 0, 59}, {off, 60, 65}});
    return detector;
}

struct StopCase {
    std::string state;
    double stopAt;
    std::optional<double> endedAt;
};

void PrintTo(const StopCase& c, std::ostream* out)
{
    *out << "stop at " << c.stopAt << " while " << c.state;
}

class MeetingDetectorStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(MeetingDetectorStop, endsWhateverRunsAndLeavesTheDetectorIdle)
{
    const StopCase& c = GetParam();
    MeetingDetector detector = detectorIn(c.state);
    const auto event = detector.stop(at(c.stopAt));
    EXPECT_EQ(event, c.endedAt ? std::optional(MeetingDetector::Event::ended(at(*c.endedAt))) : std::nullopt);
    EXPECT_EQ(detector.meetingStart(), std::nullopt);
    // Idle, not pending: the next episode is dated from its own first sample.
    EXPECT_EQ(feed(detector, {{on, 100, 110}}), (std::vector<Seen>{started(110, 100)}));
}

INSTANTIATE_TEST_SUITE_P(States, MeetingDetectorStop, ::testing::Values(
    StopCase{"running", 80, 80},
    StopCase{"closing", 80, 60},  // the silence is not part of the meeting
    StopCase{"closing", 50, 50},
    StopCase{"closing", 60, 60},
    StopCase{"pending", 80, std::nullopt},
    StopCase{"idle", 80, std::nullopt}));

TEST(MeetingDetector, restartSplitsARunningMeeting)
{
    MeetingDetector detector = detectorIn("running");
    EXPECT_EQ(detector.restart(at(70), at(71)), MeetingDetector::Event::ended(at(70)));
    EXPECT_EQ(detector.meetingStart(), at(71));
    EXPECT_EQ(feed(detector, {{off, 80, 95}}), (std::vector<Seen>{ended(95, 80)}));
}

TEST(MeetingDetector, restartChangesNothingOutsideARunningMeeting)
{
    for (const std::string state : {"closing", "pending", "idle"}) {
        MeetingDetector detector = detectorIn(state);
        const auto startBefore = detector.meetingStart();
        EXPECT_EQ(detector.restart(at(66), at(66)), std::nullopt) << state;
        EXPECT_EQ(detector.meetingStart(), startBefore) << state;
    }
    MeetingDetector closing = detectorIn("closing");
    closing.restart(at(66), at(66));
    EXPECT_EQ(feed(closing, {{off, 66, 75}}), (std::vector<Seen>{ended(75, 60)}));
}

TEST(MeetingDetector, meetingStartIsKnownOnlyWhileAMeetingRuns)
{
    EXPECT_EQ(detectorIn("idle").meetingStart(), std::nullopt);
    EXPECT_EQ(detectorIn("pending").meetingStart(), std::nullopt);
    EXPECT_EQ(detectorIn("running").meetingStart(), at(0));
    EXPECT_EQ(detectorIn("closing").meetingStart(), at(0));
}

} // namespace
