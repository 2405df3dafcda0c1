#include "core/tracking/SpanRecorder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

using namespace quillmere;

namespace {

using Commands = SpanRecorder::Commands;

const std::string ownId = "de.orvanto.Quillmere";
const ForegroundState editor{"org.gnome.TextEditor", "Text Editor", "notes.txt", std::nullopt};
const ForegroundState browser{"com.google.Chrome", "Google Chrome", "Inbox", "https://mail.example.org"};
const ForegroundState terminal{"org.gnome.Terminal", "Terminal", "~", std::nullopt};
const ForegroundState ownWindow{ownId, "Quillmere", "Overview", std::nullopt};

Instant at(double seconds)
{
    return instantFromEpochSeconds(1'700'000'000 + seconds);
}

SpanRecorder::Command open(const ForegroundState& state, double seconds)
{
    return SpanRecorder::Open{state, at(seconds)};
}

SpanRecorder::Command close(double seconds, EndReason reason)
{
    return SpanRecorder::Close{at(seconds), reason};
}

// One input to the recorder, with the commands it must give.
struct Step {
    enum class Kind { observe, tick, becameActive, becameInactive, quit };
    Kind kind;
    double time;
    ForegroundState state{};
    InactiveReason reason = InactiveReason::idle;
    Commands expected{};
};

Step observe(const ForegroundState& state, double time, Commands expected = {})
{
    return {Step::Kind::observe, time, state, InactiveReason::idle, std::move(expected)};
}

Step tick(double time, Commands expected = {})
{
    return {Step::Kind::tick, time, {}, InactiveReason::idle, std::move(expected)};
}

Step active(double time)
{
    return {Step::Kind::becameActive, time};
}

Step inactive(double time, InactiveReason reason, Commands expected = {})
{
    return {Step::Kind::becameInactive, time, {}, reason, std::move(expected)};
}

Step quit(double time, Commands expected = {})
{
    return {Step::Kind::quit, time, {}, InactiveReason::idle, std::move(expected)};
}

// The recorder's state as its fields define it.
enum class State { inactive, idleActive, pendingFirst, committed, committedPending };

State stateOf(const SpanRecorder& recorder)
{
    if (!recorder.isActive())
        return State::inactive;
    const bool waiting = recorder.nextDeadline().has_value();
    if (recorder.committed())
        return waiting ? State::committedPending : State::committed;
    return waiting ? State::pendingFirst : State::idleActive;
}

Commands run(SpanRecorder& recorder, const Step& step)
{
    switch (step.kind) {
    case Step::Kind::observe: return recorder.observe(step.state, at(step.time));
    case Step::Kind::tick: return recorder.tick(at(step.time));
    case Step::Kind::becameActive: return recorder.becameActive(at(step.time));
    case Step::Kind::becameInactive: return recorder.becameInactive(at(step.time), step.reason);
    case Step::Kind::quit: return recorder.quit(at(step.time));
    }
    return {};
}

struct TransitionCase {
    std::string name;
    std::vector<Step> steps;
    State to;
    double debounce = 5;
};

void PrintTo(const TransitionCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string describe(const Commands& commands)
{
    std::string text = "[";
    for (const auto& command : commands) {
        if (const auto* open = std::get_if<SpanRecorder::Open>(&command))
            text += " open(" + open->state.bundleId + ", " + std::to_string(epochSeconds(open->at) - 1'700'000'000) + ")";
        else if (const auto* close = std::get_if<SpanRecorder::Close>(&command))
            text += " close(" + std::to_string(epochSeconds(close->at) - 1'700'000'000) + ", "
                + std::string(endReasonText(close->reason)) + ")";
    }
    return text + " ]";
}

class SpanRecorderTransitions : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(SpanRecorderTransitions, givesTheCommandsOfEachInputAndEndsInTheRightState)
{
    const TransitionCase& c = GetParam();
    SpanRecorder recorder(Seconds(c.debounce), ownId);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Commands commands = run(recorder, c.steps[i]);
        EXPECT_EQ(commands, c.steps[i].expected)
            << "step " << i << ": got " << describe(commands) << ", expected " << describe(c.steps[i].expected);
    }
    EXPECT_EQ(stateOf(recorder), c.to);
}

const auto lock = InactiveReason::lock;
const auto sw = EndReason::switched;

// Every case brings the recorder into the "from" state of a transition, then applies its input.
const TransitionCase transitions[] = {
    // Inactive
    {"aNewRecorderOnlyRemembersObservationsAndTicksGiveNothing",
     {observe(editor, 0), tick(10), observe(browser, 11), tick(20)},
     State::inactive},
    {"inactiveIgnoresBecomingInactiveAndQuitting", {observe(editor, 0), inactive(5, lock), quit(6)}, State::inactive},
    {"becomingActiveWithNothingObservedWaitsForTheFirstObservation",
     {active(0), tick(10), observe(editor, 12), tick(16), tick(17, {open(editor, 12)})},
     State::committed},
    {"becomingActiveMakesTheLastObservationTheCandidateFromThatInstant",
     {observe(editor, 0), observe(browser, 3), active(30), tick(34.5), tick(35, {open(browser, 30)})},
     State::committed},
    // Idle-active
    {"idleActiveTicksGiveNothing", {active(0), tick(100)}, State::idleActive},
    {"idleActiveObservationStartsTheDebounce", {active(0), observe(editor, 2), tick(6.9)}, State::pendingFirst},
    {"idleActiveObservationCommitsAtOnceWithoutDebounce", {active(0), observe(editor, 2, {open(editor, 2)})},
     State::committed, 0},
    // Pending-first
    {"theFirstStateOpensAtItsFirstObservationOnceTheDebounceHasPassed",
     {active(0), observe(editor, 0), tick(1), tick(2), tick(4.5), tick(5, {open(editor, 0)})},
     State::committed},
    {"theSameCandidateObservedAgainCommitsOnceItsDebounceHasPassed",
     {active(0), observe(editor, 0), observe(editor, 4), observe(editor, 5.5, {open(editor, 0)})},
     State::committed},
    {"aDifferentFirstStateRestartsTheDebounceButKeepsTheStart",
     {active(0), observe(editor, 0), observe(browser, 3), tick(7.9), tick(8, {open(browser, 0)})},
     State::committed},
    {"aDifferentFirstStateCommitsAtOnceWithoutDebounce",
     {observe(editor, 0), active(1), observe(browser, 3, {open(browser, 1)})},
     State::committed, 0},
    // Committed
    {"theCommittedStateObservedAgainChangesNothing",
     {active(0), observe(editor, 0), tick(5, {open(editor, 0)}), observe(editor, 9), tick(100)},
     State::committed},
    {"anotherStateWaitsForTheDebounce",
     {active(0), observe(editor, 0), tick(5, {open(editor, 0)}), observe(browser, 10), tick(14.9)},
     State::committedPending},
    {"anotherStateSwitchesAtOnceWithoutDebounce",
     {active(0), observe(editor, 0, {open(editor, 0)}), observe(browser, 10, {close(10, sw), open(browser, 10)})},
     State::committed, 0},
    // Committed-pending
    {"aBriefVisitThatReturnsToTheCommittedWindowLeavesNoTrace",
     {active(0), observe(editor, 0), tick(5, {open(editor, 0)}), observe(browser, 10), observe(editor, 12), tick(15),
      tick(20)},
     State::committed},
    {"theCandidateObservedAgainSwitchesAtTheMomentTheCommittedWindowWasLeft",
     {active(0), observe(editor, 0), tick(5, {open(editor, 0)}), observe(browser, 10), observe(browser, 14),
      observe(browser, 15, {close(10, sw), open(browser, 10)})},
     State::committed},
    {"aTickSwitchesOnceTheCandidateHasBeenSeenForTheDebounce",
     {active(0), observe(editor, 0), tick(5, {open(editor, 0)}), observe(browser, 10), tick(14.5),
      tick(15, {close(10, sw), open(browser, 10)})},
     State::committed},
    {"briefVisitsAreAbsorbedIntoTheWindowThatStays",
     {active(0), observe(editor, 0), tick(5, {open(editor, 0)}), observe(browser, 10), observe(terminal, 12),
      observe(terminal, 14), tick(16), tick(17, {close(10, sw), open(terminal, 10)})},
     State::committed},
    // Becoming inactive
    {"becomingInactiveBeforeACommitWritesNothingAndDropsTheCandidate",
     {active(0), observe(editor, 0), inactive(3, lock), tick(10)},
     State::inactive},
    {"becomingInactiveClosesTheSpanAtThatMomentAndDropsTheCandidate",
     {active(0), observe(editor, 0), tick(5, {open(editor, 0)}), observe(browser, 10),
      inactive(12, lock, {close(12, EndReason::lock)})},
     State::inactive},
    {"afterALockTheLastObservationOpensOnceActiveAgain",
     {active(0), observe(editor, 0), tick(5, {open(editor, 0)}), observe(browser, 10),
      inactive(12, lock, {close(12, EndReason::lock)}), active(30), tick(34.9), tick(35, {open(browser, 30)})},
     State::committed},
    {"eachInactiveReasonEndsTheSpanWithTheReasonOfItsName",
     {active(0), observe(editor, 0), tick(5, {open(editor, 0)}),
      inactive(10, InactiveReason::idle, {close(10, EndReason::idle)}), active(20), tick(25, {open(editor, 20)}),
      inactive(30, InactiveReason::sleep, {close(30, EndReason::sleep)}), active(40), tick(45, {open(editor, 40)}),
      inactive(50, InactiveReason::pause, {close(50, EndReason::pause)})},
     State::inactive},
    {"aCloseBeforeTheSpansStartEndsItAtItsStart",
     {active(0), observe(editor, 10), tick(15, {open(editor, 10)}), inactive(8, lock, {close(10, EndReason::lock)})},
     State::inactive},
    {"becomingInactiveTwiceClosesOnce",
     {active(0), observe(editor, 0), tick(5, {open(editor, 0)}), inactive(10, lock, {close(10, EndReason::lock)}),
      inactive(11, InactiveReason::sleep)},
     State::inactive},
    // Becoming active while active
    {"becomingActiveAgainKeepsTheWaitingCandidate",
     {observe(editor, 0), active(0), active(3), tick(5, {open(editor, 0)})},
     State::committed},
    {"becomingActiveAgainKeepsTheOpenSpan",
     {active(0), observe(editor, 0), tick(5, {open(editor, 0)}), active(10), tick(20)},
     State::committed},
    // Quit
    {"quittingBeforeACommitWritesNothing", {active(0), observe(editor, 0), quit(3), tick(10)}, State::inactive},
    {"quittingClosesTheSpanWithQuit",
     {active(0), observe(editor, 0), tick(5, {open(editor, 0)}), quit(50, {close(50, EndReason::quit)}), tick(60)},
     State::inactive},
    {"quittingWhilePendingASwitchClosesTheCommittedSpan",
     {active(0), observe(editor, 0), tick(5, {open(editor, 0)}), observe(browser, 10),
      quit(12, {close(12, EndReason::quit)})},
     State::inactive},
    // This application's own windows
    {"ownWindowsAreIgnoredWhileInactiveAndNotRemembered",
     {observe(editor, 0), observe(ownWindow, 1), active(30), tick(35, {open(editor, 30)})},
     State::committed},
    {"ownWindowsNeitherStartNorCancelASwitch",
     {active(0), observe(editor, 0), tick(5, {open(editor, 0)}), observe(ownWindow, 6), tick(20),
      observe(browser, 21), observe(ownWindow, 22), tick(26, {close(21, sw), open(browser, 21)})},
     State::committed},
    {"ownWindowsCommitNothingWithoutDebounce", {active(0), observe(ownWindow, 1)}, State::idleActive, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, SpanRecorderTransitions, ::testing::ValuesIn(transitions),
                         [](const auto& info) { return info.param.name; });

} // namespace

TEST(SpanRecorder, theNextDeadlineIsTheCandidatesFirstSightingPlusTheDebounce)
{
    SpanRecorder recorder(Seconds(5), std::nullopt);
    EXPECT_EQ(recorder.nextDeadline(), std::nullopt);
    recorder.becameActive(at(0));
    EXPECT_EQ(recorder.nextDeadline(), std::nullopt);
    recorder.observe(editor, at(2));
    EXPECT_EQ(recorder.nextDeadline(), at(7));
    recorder.observe(editor, at(4));
    EXPECT_EQ(recorder.nextDeadline(), at(7));
    recorder.setDebounce(Seconds(10));
    EXPECT_EQ(recorder.nextDeadline(), at(12));
    recorder.tick(at(12));
    EXPECT_EQ(recorder.nextDeadline(), std::nullopt);
    EXPECT_EQ(recorder.committed(), editor);
}

TEST(SpanRecorder, aLowerDebounceCommitsAWaitingCandidateAtTheNextTick)
{
    SpanRecorder recorder(Seconds(30), std::nullopt);
    recorder.becameActive(at(0));
    recorder.observe(editor, at(0));
    EXPECT_EQ(recorder.tick(at(10)), Commands{});
    recorder.setDebounce(Seconds(5));
    EXPECT_EQ(recorder.tick(at(10.5)), Commands{open(editor, 0)});
}
