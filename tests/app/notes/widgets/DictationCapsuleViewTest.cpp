#include "tests/app/notes/QStringPrinter.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/TestClock.h"
#include "app/notes/DictationCapsuleView.h"
#include "app/notes/DictationStatus.h"
#include "app/voice/VoiceRecordingModel.h"
#include "app/widgets/TextFit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace quillmere {
namespace {

class DictationCapsuleViewTest : public ::testing::Test {
protected:
    DictationCapsuleViewTest()
        : capsule(status, {[this] { ++switches; }, [this] { ++cancels; }, [this] { ++dones; }}, [this] { return now; })
    {
        model = std::make_shared<VoiceRecordingModel>(started, VoiceRecordingModel::Locales{"en_US", "de_DE"}, loop);
        host.resize(600, 200);
        capsule.setParent(&host);
        host.show();
    }

    const Instant started = instantFromEpochSeconds(1'780'000'000);
    Instant now = started;
    TestClock clock{started};
    test::ManualMainLoop loop{clock};
    DictationStatus status;
    QWidget host;
    int switches = 0;
    int cancels = 0;
    int dones = 0;
    DictationCapsuleView capsule;
    std::shared_ptr<VoiceRecordingModel> model;
};

TEST_F(DictationCapsuleViewTest, isHiddenWithoutADictationOrAMessage)
{
    EXPECT_FALSE(capsule.isVisible());
    status.setMessage(QStringLiteral("No speech recognized"));
    EXPECT_TRUE(capsule.isVisible());
    EXPECT_TRUE(capsule.showsMessage());
    EXPECT_EQ(capsule.messageLabel()->text(), QStringLiteral("No speech recognized"));
    status.setMessage(std::nullopt);
    EXPECT_FALSE(capsule.isVisible());
}

TEST_F(DictationCapsuleViewTest, whileRecordingShowsTheMeterTheTimeAndTheLanguageWithoutAPhase)
{
    now = started + Seconds(75);
    status.setDictation(model);
    ASSERT_TRUE(capsule.isVisible());
    EXPECT_FALSE(capsule.showsMessage());
    EXPECT_TRUE(capsule.levelBars()->isVisible());
    EXPECT_EQ(capsule.elapsedLabel()->text(), QStringLiteral("1:15"));
    EXPECT_FALSE(capsule.phaseLabel()->isVisible());
    EXPECT_FALSE(capsule.finishingLabel()->isVisible());
    EXPECT_EQ(capsule.switchButton()->text(), QStringLiteral("English"));
    EXPECT_EQ(capsule.switchButton()->toolTip(), QStringLiteral("Switch to German (Ctrl+L)"));
    EXPECT_TRUE(capsule.switchButton()->isEnabled());
    EXPECT_TRUE(capsule.doneButton()->isEnabled());

    model->setLevel(0.7f);
    EXPECT_FLOAT_EQ(capsule.levelBars()->level(), 0.7f);
    model->setPhase(VoiceRecordingModel::Phase::downloading(0.5));
    EXPECT_TRUE(capsule.phaseLabel()->isVisible());
    EXPECT_EQ(capsule.phaseLabel()->text(), QStringLiteral("Downloading model 50 %…"));
    model->switchLanguage();
    EXPECT_EQ(capsule.switchButton()->text(), QStringLiteral("German"));
    EXPECT_EQ(capsule.phaseLabel()->text(), QStringLiteral("Switching…"));

    QTest::mouseClick(capsule.switchButton(), Qt::LeftButton);
    QTest::mouseClick(capsule.doneButton(), Qt::LeftButton);
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(dones, 1);
}

TEST_F(DictationCapsuleViewTest, whileFinishingOnlyCancelStillWorks)
{
    status.setDictation(model);
    status.setFinishing(true);
    EXPECT_TRUE(capsule.finishingLabel()->isVisible());
    EXPECT_EQ(capsule.finishingLabel()->text(), QStringLiteral("Finishing…"));
    EXPECT_FALSE(capsule.levelBars()->isVisible());
    EXPECT_FALSE(capsule.elapsedLabel()->isVisible());
    EXPECT_FALSE(capsule.switchButton()->isEnabled());
    EXPECT_FALSE(capsule.doneButton()->isEnabled());
    EXPECT_TRUE(capsule.cancelButton()->isEnabled());

    QTest::mouseClick(capsule.switchButton(), Qt::LeftButton);
    QTest::mouseClick(capsule.doneButton(), Qt::LeftButton);
    QTest::mouseClick(capsule.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(switches, 0);
    EXPECT_EQ(dones, 0);
    EXPECT_EQ(cancels, 1);
}

TEST_F(DictationCapsuleViewTest, theDictationHidesAMessageAndTheMessageReturnsOnlyAfterIt)
{
    status.setMessage(QStringLiteral("No transcript: no model"));
    status.setDictation(model);
    EXPECT_FALSE(capsule.showsMessage());
    EXPECT_FALSE(capsule.messageLabel()->isVisible());
    status.setDictation(nullptr);
    EXPECT_TRUE(capsule.showsMessage());
}

// Short of room the key hints give way one button at a time, the language's first, so that the others
// keep theirs; the capsule still asks for the room for all of them.
TEST_F(DictationCapsuleViewTest, theKeyHintsGiveWayOneButtonAtATime)
{
    status.setDictation(model);
    const int natural = capsule.sizeHint().width();
    // The hints shown at the width; each button that shows one has the room to draw it.
    const auto hintsAt = [&](int width) {
        capsule.resize(width, capsule.height());
        QCoreApplication::processEvents();
        const QStringList shown = capsule.shownKeyHints();
        const std::pair<const QAbstractButton*, QString> keys[] = {
            {capsule.switchButton(), "Ctrl+L"}, {capsule.cancelButton(), "esc"}, {capsule.doneButton(), "Ctrl+D"}};
        for (const auto& [button, key] : keys) {
            if (shown.contains(key))
                EXPECT_GE(button->width(), button->sizeHint().width()) << key.toStdString();
        }
        return shown;
    };
    EXPECT_EQ(hintsAt(natural), (QStringList{"Ctrl+L", "esc", "Ctrl+D"}));
    EXPECT_EQ(hintsAt(natural - 1), (QStringList{"esc", "Ctrl+D"}));
    EXPECT_EQ(capsule.sizeHint().width(), natural);
    EXPECT_EQ(hintsAt(capsule.minimumSizeHint().width() + 4), QStringList());
    EXPECT_EQ(hintsAt(natural), (QStringList{"Ctrl+L", "esc", "Ctrl+D"}));
}

// Short of room the buttons drop their key hints before "Transcription unavailable" loses a letter; only
// a capsule too narrow for the buttons at their smallest cuts it, and then the buttons stay inside.
TEST_F(DictationCapsuleViewTest, theUnavailablePhaseStaysWholeWhileTheButtonsCanGiveWay)
{
    status.setDictation(model);
    model->setPhase(VoiceRecordingModel::Phase::unavailable());
    const QLabel& phase = *capsule.phaseLabel();
    const int whole = neededWidth(phase.font(), phase.text());
    const int natural = capsule.sizeHint().width();
    EXPECT_GE(phase.width(), whole);

    capsule.resize(natural - 60, capsule.height());
    QCoreApplication::processEvents();
    EXPECT_GE(phase.width(), whole);
    const QRect done(capsule.doneButton()->mapTo(&capsule, QPoint()), capsule.doneButton()->size());
    EXPECT_TRUE(capsule.rect().contains(done));

    // As narrow as a note window at its smallest leaves it.
    capsule.resize(330, capsule.height());
    QCoreApplication::processEvents();
    EXPECT_LT(phase.width(), whole);
    EXPECT_GT(phase.width(), 0);
    EXPECT_TRUE(capsule.rect().contains(
        QRect(capsule.doneButton()->mapTo(&capsule, QPoint()), capsule.doneButton()->size())));
}

// A long message asks for one line and, given less, wraps into as many lines as it needs.
TEST_F(DictationCapsuleViewTest, aLongMessageTakesOneLineWhereItHasRoomAndWrapsWhereItHasNot)
{
    const QString message = QStringLiteral("No transcript: The speech model could not be downloaded. Speech models "
                                           "are installed in Settings \u2192 Dictation.");
    status.setMessage(message);
    const QLabel& label = *capsule.messageLabel();
    EXPECT_GE(capsule.sizeHint().width(), neededWidth(label.font(), message));

    const int narrow = capsule.sizeHint().width() / 2;
    capsule.resize(narrow, capsule.heightForWidth(narrow));
    QCoreApplication::processEvents();
    const auto lines = wrappedLines(message, label.font(), label.contentsRect().width());
    EXPECT_GE(lines.size(), 2);
    EXPECT_GE(label.contentsRect().height(), static_cast<int>(lines.size()) * label.fontMetrics().lineSpacing());
    EXPECT_TRUE(capsule.rect().contains(QRect(label.mapTo(&capsule, QPoint()), label.size())));
}

} // namespace
} // namespace quillmere
