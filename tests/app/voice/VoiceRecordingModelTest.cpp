#include "app/voice/VoiceRecordingModel.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace quillmere {

// Readable failures.
void PrintTo(const VoiceRecordingModel::Phase& phase, std::ostream* out)
{
    static constexpr const char* kinds[] = {"downloading", "recording", "switching", "unavailable"};
    *out << kinds[static_cast<int>(phase.kind)];
    if (phase.fraction)
        *out << " " << *phase.fraction;
}

void PrintTo(const LiveTranscript& transcript, std::ostream* out)
{
    *out << '"' << transcript.finalText << "\" + \"" << transcript.volatileText << '"';
}

namespace {

using Phase = VoiceRecordingModel::Phase;
using testing::ElementsAre;
using testing::IsEmpty;

const Instant recordingStart = instantFromEpochSeconds(1'780'000'000);
const LiveTranscript englishText{"Good morning", " every"};

class VoiceRecordingModelTest : public testing::Test {
protected:
    explicit VoiceRecordingModelTest(VoiceRecordingModel::Locales locales = {"en_US", "de_DE"})
        : owned(std::make_unique<VoiceRecordingModel>(recordingStart, std::move(locales), loop))
        , model(*owned)
    {
        QObject::connect(&model, &VoiceRecordingModel::localeChanged, [this] { changes.push_back("locale"); });
        QObject::connect(&model, &VoiceRecordingModel::transcriptChanged, [this] { changes.push_back("transcript"); });
        QObject::connect(&model, &VoiceRecordingModel::phaseChanged, [this] { changes.push_back("phase"); });
        QObject::connect(&model, &VoiceRecordingModel::levelChanged, [this] { changes.push_back("level"); });
    }

    // The dictation's part: the first text in the new language ends the switch.
    void deliverNewLanguageText(LiveTranscript text)
    {
        model.setPhase(Phase::recording());
        model.setTranscript(std::move(text));
    }

    TestClock clock{recordingStart};
    test::ManualMainLoop loop{clock};
    std::unique_ptr<VoiceRecordingModel> owned;
    VoiceRecordingModel& model;
    // The change signals in the order they came.
    std::vector<std::string> changes;
};

TEST_F(VoiceRecordingModelTest, startsRecordingInThePrimaryLanguageWithNoTextAndALevelOfZero)
{
    EXPECT_EQ(model.startedAt(), recordingStart);
    EXPECT_EQ(model.locales().primary, "en_US");
    EXPECT_EQ(model.locales().secondary, "de_DE");
    EXPECT_EQ(model.locale(), "en_US");
    EXPECT_EQ(model.transcript(), LiveTranscript{});
    EXPECT_EQ(model.phase(), Phase::recording());
    EXPECT_EQ(model.level(), 0.0f);
    EXPECT_EQ(model.switchToken(), 0);
}

struct SwitchCase {
    std::string from;
    std::string to;
};

class SwitchTargets : public VoiceRecordingModelTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTargets, switchGoesToTheOtherLanguageOrBackToThePrimary)
{
    model.setLocale(GetParam().from);
    changes.clear();
    model.switchLanguage();
    EXPECT_EQ(model.locale(), GetParam().to);
    EXPECT_EQ(model.phase(), Phase::switching());
    EXPECT_EQ(model.switchToken(), 1);
    EXPECT_THAT(changes, ElementsAre("locale", "phase"));
}

INSTANTIATE_TEST_SUITE_P(Targets, SwitchTargets,
                         testing::Values(SwitchCase{"en_US", "de_DE"}, SwitchCase{"de_DE", "en_US"},
                                         SwitchCase{"fr_FR", "en_US"}));

class SameLanguagesTest : public VoiceRecordingModelTest {
protected:
    SameLanguagesTest()
        : VoiceRecordingModelTest({"en_US", "en_US"})
    {
    }
};

TEST_F(SameLanguagesTest, switchKeepsTheLocaleSilentlyButStillSwitches)
{
    model.switchLanguage();
    EXPECT_EQ(model.locale(), "en_US");
    EXPECT_EQ(model.phase(), Phase::switching());
    EXPECT_EQ(model.switchToken(), 1);
    EXPECT_THAT(changes, ElementsAre("phase"));
}

TEST_F(VoiceRecordingModelTest, dropsTheOldTextWhenNoNewTextArrivesWithinTheSettlingTime)
{
    model.setTranscript(englishText);
    model.switchLanguage();
    changes.clear();

    loop.advance(2.9);
    EXPECT_EQ(model.phase(), Phase::switching());
    EXPECT_EQ(model.transcript(), englishText);

    loop.advance(0.1);
    EXPECT_EQ(model.phase(), Phase::recording());
    EXPECT_EQ(model.transcript(), LiveTranscript{});
    EXPECT_THAT(changes, ElementsAre("phase", "transcript"));
}

TEST_F(VoiceRecordingModelTest, onlyTheLatestOfTwoQuickSwitchesEndsTheSwitching)
{
    model.setTranscript(englishText);
    model.switchLanguage();
    loop.advance(1.0);
    model.switchLanguage();
    EXPECT_EQ(model.switchToken(), 2);

    loop.advance(2.5); // 3.5 s after the first switch
    EXPECT_EQ(model.phase(), Phase::switching());
    EXPECT_EQ(model.transcript(), englishText);

    loop.advance(0.5);
    EXPECT_EQ(model.phase(), Phase::recording());
    EXPECT_EQ(model.transcript(), LiveTranscript{});
}

TEST_F(VoiceRecordingModelTest, settlingLeavesTheNewLanguagesTextAlone)
{
    model.setTranscript(englishText);
    model.switchLanguage();
    loop.advance(1.0);
    deliverNewLanguageText({"Guten Morgen", ""});
    changes.clear();

    loop.advance(5.0);
    EXPECT_EQ(model.transcript(), (LiveTranscript{"Guten Morgen", ""}));
    EXPECT_THAT(changes, IsEmpty());
}

TEST_F(VoiceRecordingModelTest, settlingLeavesADownloadThatBeganDuringTheSwitchAlone)
{
    model.setTranscript(englishText);
    model.switchLanguage();
    model.apply(TranscriberPhase::downloading(0.1));

    loop.advance(3.0);
    EXPECT_EQ(model.phase(), Phase::downloading(0.1));
    EXPECT_EQ(model.transcript(), englishText);
}

TEST_F(VoiceRecordingModelTest, aModelDestroyedDuringASwitchEndsItsSettlingTimer)
{
    model.switchLanguage();
    owned.reset();
    EXPECT_EQ(loop.activeTimerCount(), 0u);
    loop.advance(3.0);
}

struct ApplyCase {
    const char* name;
    Phase before;
    TranscriberPhase reported;
    Phase after;
};

class ApplyCases : public VoiceRecordingModelTest, public testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyCases, mapsWhatTheTranscriberReportsOntoThePhase)
{
    model.setPhase(GetParam().before);
    model.apply(GetParam().reported);
    EXPECT_EQ(model.phase(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, ApplyCases,
    testing::Values(
        ApplyCase{"downloadWithAFraction", Phase::recording(), TranscriberPhase::downloading(0.25), Phase::downloading(0.25)},
        ApplyCase{"downloadWithoutAFraction", Phase::recording(), TranscriberPhase::downloading(), Phase::downloading()},
        ApplyCase{"downloadDuringASwitch", Phase::switching(), TranscriberPhase::downloading(), Phase::downloading()},
        ApplyCase{"unavailable", Phase::recording(), TranscriberPhase::unavailable("No speech model for xx_YY"),
                  Phase::unavailable()},
        ApplyCase{"transcribingDuringASwitch", Phase::switching(), TranscriberPhase::transcribing(), Phase::switching()},
        ApplyCase{"transcribingAfterADownload", Phase::downloading(0.5), TranscriberPhase::transcribing(),
                  Phase::recording()},
        ApplyCase{"transcribingAfterUnavailable", Phase::unavailable(), TranscriberPhase::transcribing(),
                  Phase::recording()}),
    [](const testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

TEST_F(VoiceRecordingModelTest, aRepeatedDownloadReportNotifiesOnce)
{
    model.apply(TranscriberPhase::downloading());
    model.apply(TranscriberPhase::downloading());
    model.apply(TranscriberPhase::downloading(0.0));
    model.apply(TranscriberPhase::downloading(0.0));
    model.apply(TranscriberPhase::downloading(0.5));
    EXPECT_THAT(changes, ElementsAre("phase", "phase", "phase"));
}

TEST_F(VoiceRecordingModelTest, assigningAnEqualValueStoresItSilently)
{
    model.setLocale("en_US");
    model.setTranscript({});
    model.setPhase(Phase::recording());
    model.setLevel(0.0f);
    model.setLevel(-0.0f);
    EXPECT_THAT(changes, IsEmpty());

    model.setTranscript({"", " and"});
    model.setTranscript({"", " and"});
    model.setTranscript({" and", " and"});
    model.setLocale("de_DE");
    model.setLevel(0.5f);
    model.setLevel(0.5f);
    EXPECT_THAT(changes, ElementsAre("transcript", "transcript", "locale", "level"));
}

TEST_F(VoiceRecordingModelTest, aLevelOfNaNCountsAsAChangeEveryTime)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    model.setLevel(nan);
    model.setLevel(nan);
    model.setLevel(0.0f);
    EXPECT_THAT(changes, ElementsAre("level", "level", "level"));
    EXPECT_EQ(model.level(), 0.0f);
}

TEST(VoiceRecordingModelPhase, equalsOnlyTheSameKindAndTheSameKnownFraction)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Phase::downloading(), Phase::downloading());
    EXPECT_EQ(Phase::downloading(0.5), Phase::downloading(0.5));
    EXPECT_NE(Phase::downloading(), Phase::downloading(0.0));
    EXPECT_NE(Phase::downloading(0.5), Phase::downloading(0.75));
    EXPECT_NE(Phase::downloading(nan), Phase::downloading(nan));
    EXPECT_NE(Phase::recording(), Phase::switching());
    EXPECT_NE(Phase::downloading(), Phase::unavailable());
    // A fraction means nothing outside a download.
    EXPECT_EQ((Phase{Phase::Kind::recording, 0.3}), Phase::recording());
}

} // namespace
} // namespace quillmere
