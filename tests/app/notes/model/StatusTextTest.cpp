#include "tests/app/notes/QStringPrinter.h"
#include "app/notes/MeetingStatusText.h"
#include "app/notes/NoteStatusText.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

const TimeZone utc = TimeZone::fixed(0);
// 2025-12-06 14:05:00 UTC.
const Instant start = instantFromEpochSeconds(1'765'029'900);

struct ElapsedCase {
    double seconds;
    bool withHours;
    const char* text;
};

class Elapsed : public ::testing::TestWithParam<ElapsedCase> {};

TEST_P(Elapsed, countsWholeSeconds)
{
    EXPECT_EQ(formatElapsed(GetParam().seconds, GetParam().withHours), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(, Elapsed,
                         ::testing::Values(ElapsedCase{3725, true, "01:02:05"}, ElapsedCase{3725, false, "62:05"},
                                           ElapsedCase{59.99, false, "00:59"}, ElapsedCase{-4, true, "00:00:00"},
                                           ElapsedCase{1, false, "00:01"}));

MeetingStatusText statusAt(double secondsAfterStart, std::optional<double> endAfterStart,
                           MeetingDigestState state = {})
{
    const std::optional<Instant> end =
        endAfterStart ? std::optional<Instant>(start + Seconds(*endAfterStart)) : std::nullopt;
    return MeetingStatusText::at(start + Seconds(secondsAfterStart), start, end, state, utc, "en_GB");
}

TEST(MeetingStatusText, showsTheRunningCallWithHours)
{
    const MeetingStatusText line = statusAt(3725, std::nullopt);
    EXPECT_EQ(line.text, QStringLiteral("Call running · 01:02:05"));
    EXPECT_EQ(line.mark, MeetingStatusText::Mark::recording);
}

TEST(MeetingStatusText, countsDownTheGraceTimeAfterTheCallThenShowsTheDigest)
{
    const double end = 1800;
    EXPECT_EQ(statusAt(end, end).text,
              QStringLiteral("Call ended 14:35 · 10:00 left for notes and marked moments"));
    EXPECT_EQ(statusAt(end + 599, end).text,
              QStringLiteral("Call ended 14:35 · 00:01 left for notes and marked moments"));
    EXPECT_EQ(statusAt(end + 600, end, MeetingDigestState{MeetingDigestState::Kind::waiting, {}}).text,
              QStringLiteral("Digest is written when you close this window"));
}

struct DigestCase {
    MeetingDigestState::Kind kind;
    const char* text;
    MeetingStatusText::Tone tone;
};

class DigestLine : public ::testing::TestWithParam<DigestCase> {};

TEST_P(DigestLine, namesTheDigestState)
{
    const MeetingStatusText line = statusAt(5000, 60, MeetingDigestState{GetParam().kind, "model server offline"});
    EXPECT_EQ(line.text, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(line.tone, GetParam().tone);
}

using Kind = MeetingDigestState::Kind;
using Tone = MeetingStatusText::Tone;
INSTANTIATE_TEST_SUITE_P(
    , DigestLine,
    ::testing::Values(
        DigestCase{Kind::waiting, "Digest is written when you close this window", Tone::secondary},
        DigestCase{Kind::inProgress, "Digest is written when you close this window", Tone::secondary},
        DigestCase{Kind::queued, "Digest queued…", Tone::secondary},
        DigestCase{Kind::generating, "Writing digest…", Tone::secondary},
        DigestCase{Kind::ready, "Digest ready", Tone::secondary},
        DigestCase{Kind::stale, "Notes changed — the digest is stale and is rewritten when you close this window",
                   Tone::orange},
        DigestCase{Kind::none, "No digest", Tone::secondary},
        DigestCase{Kind::failed, "Digest failed: model server offline", Tone::red}));

TEST(NoteStatusText, showsTheEditOnlyAMinuteOrMoreAfterCreation)
{
    const Instant now = start + Seconds(3600);
    EXPECT_EQ(NoteStatusText::of(start, start + Seconds(59.9), std::nullopt, now, utc, "en_GB").edited, std::nullopt);
    const NoteStatusText edited = NoteStatusText::of(start, start + Seconds(60), std::nullopt, now, utc, "en_GB");
    EXPECT_EQ(edited.created, QStringLiteral("Created 14:05"));
    EXPECT_EQ(edited.edited, QStringLiteral("Edited 14:06"));
}

TEST(NoteStatusText, givesTheDayForADateOtherThanToday)
{
    const Instant nextDay = start + Seconds(86400);
    const NoteStatusText text = NoteStatusText::of(start, std::nullopt, std::nullopt, nextDay, utc, "en_GB");
    EXPECT_TRUE(text.created.startsWith(QStringLiteral("Created 6 Dec"))) << text.created.toStdString();
    EXPECT_TRUE(text.created.endsWith(QStringLiteral("14:05"))) << text.created.toStdString();
}

TEST(NoteStatusText, namesTheMeetingTheNoteBelongsTo)
{
    DayMeeting meeting;
    meeting.title = "Design review";
    EXPECT_EQ(NoteStatusText::of(start, std::nullopt, meeting, start, utc, "en_GB").meeting,
              QStringLiteral("Design review"));
}

} // namespace
} // namespace quillmere
