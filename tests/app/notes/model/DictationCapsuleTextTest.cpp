#include "tests/app/notes/QStringPrinter.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/TestClock.h"
#include "app/notes/DictationCapsuleText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <cmath>
#include <limits>

namespace quillmere {
namespace {

using Phase = VoiceRecordingModel::Phase;
namespace Text = DictationCapsuleText;

struct PhaseCase {
    Phase phase;
    std::optional<Text::PhaseText> expected;
};

class CapsulePhase : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(CapsulePhase, namesWhatTheRecogniserDoesExceptWhileItRecords)
{
    EXPECT_EQ(Text::phase(GetParam().phase), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CapsulePhase,
    ::testing::Values(PhaseCase{Phase::downloading(0.5), Text::PhaseText{QStringLiteral("Downloading model 50 %…"), false, {}}},
                      PhaseCase{Phase::downloading(0.125), Text::PhaseText{QStringLiteral("Downloading model 13 %…"), false, {}}},
                      PhaseCase{Phase::downloading(0.0), Text::PhaseText{QStringLiteral("Downloading model 0 %…"), false, {}}},
                      PhaseCase{Phase::downloading(), Text::PhaseText{QStringLiteral("Downloading model…"), false, {}}},
                      PhaseCase{Phase::downloading(std::numeric_limits<double>::quiet_NaN()),
                                Text::PhaseText{QStringLiteral("Downloading model…"), false, {}}},
                      PhaseCase{Phase::recording(), std::nullopt},
                      PhaseCase{Phase::switching(), Text::PhaseText{QStringLiteral("Switching…"), false, {}}},
                      PhaseCase{Phase::unavailable(),
                                Text::PhaseText{QStringLiteral("Transcription unavailable"), true,
                                                QStringLiteral("Speech models are installed in Settings \u2192 Dictation.")}}));

struct ElapsedCase {
    double seconds;
    const char* expected;
};

class CapsuleElapsed : public ::testing::TestWithParam<ElapsedCase> {};

TEST_P(CapsuleElapsed, showsMinutesAndTwoDigitSeconds)
{
    const Instant start = instantFromEpochSeconds(1'780'000'000);
    EXPECT_EQ(Text::elapsed(start, start + Seconds(GetParam().seconds)), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, CapsuleElapsed,
                         ::testing::Values(ElapsedCase{0, "0:00"}, ElapsedCase{0.99, "0:00"}, ElapsedCase{9, "0:09"},
                                           ElapsedCase{59.9, "0:59"}, ElapsedCase{61, "1:01"},
                                           ElapsedCase{3600, "60:00"}, ElapsedCase{-5, "0:00"}));

TEST(CapsuleLevel, barsRunFromFourToSixteenWithTheMiddleReactingMost)
{
    EXPECT_THAT(Text::barHeights(0), ::testing::Each(4.0));
    EXPECT_THAT(Text::barHeights(std::nanf("")), ::testing::Each(4.0));
    const auto full = Text::barHeights(1);
    EXPECT_NEAR(full[0], 12.64, 1e-9);
    EXPECT_EQ(full[1], 16.0);
    EXPECT_EQ(full[2], 16.0);
    EXPECT_EQ(full[3], 16.0);
    EXPECT_NEAR(full[4], 12.64, 1e-9);
    const auto half = Text::barHeights(0.5f);
    EXPECT_GT(half[2], half[1]);
    EXPECT_GT(half[1], half[0]);
}

class CapsuleLanguages : public ::testing::Test {
protected:
    CapsuleLanguages()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_GB"), status);
    }
    ~CapsuleLanguages() override
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_saved, status);
    }

    TestClock clock{instantFromEpochSeconds(1'780'000'000)};
    test::ManualMainLoop loop{clock};

private:
    icu::Locale m_saved = icu::Locale::getDefault();
};

TEST_F(CapsuleLanguages, theSwitchShowsTheLanguageNowTranscribedAndOffersTheOther)
{
    VoiceRecordingModel model(clock.now(), {"en_US", "de_DE"}, loop);
    EXPECT_EQ(Text::currentLanguage(model), QStringLiteral("English"));
    EXPECT_EQ(Text::switchHelp(model), QStringLiteral("Switch to German (Ctrl+L)"));
    model.switchLanguage();
    EXPECT_EQ(Text::currentLanguage(model), QStringLiteral("German"));
    EXPECT_EQ(Text::switchHelp(model), QStringLiteral("Switch to English (Ctrl+L)"));
}

TEST_F(CapsuleLanguages, twoRegionsOfOneLanguageAreNamedWithTheirRegions)
{
    VoiceRecordingModel model(clock.now(), {"en_US", "en_GB"}, loop);
    EXPECT_EQ(Text::currentLanguage(model), QStringLiteral("English (United States)"));
    EXPECT_EQ(Text::switchHelp(model), QStringLiteral("Switch to English (United Kingdom) (Ctrl+L)"));
}

} // namespace
} // namespace quillmere
