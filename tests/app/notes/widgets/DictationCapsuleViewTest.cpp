#include "tests/app/notes/FakeRecords.h"
#include "tests/app/notes/QStringPrinter.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/TestClock.h"
#include "app/notes/DictationCapsuleView.h"
#include "app/notes/DictationStatus.h"
#include "app/notes/NoteEditorView.h"
#include "app/notes/NoteWindow.h"
#include "app/notes/NoteWindows.h"
#include "app/voice/VoiceRecordingModel.h"
#include "app/widgets/TextFit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <chrono>
#include <memory>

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

// Short of room the key hints give way one button at a time, Cancel's first and the language's last,
// so that the others keep theirs; one that went comes back where the room left over holds it. The
// capsule still asks for the room for all of them.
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
    // What Cancel's hint adds to its button, as drawn.
    const int withEsc = capsule.cancelButton()->sizeHint().width();
    ASSERT_EQ(hintsAt(natural - 1), (QStringList{"Ctrl+L", "Ctrl+D"}));
    const int esc = withEsc - capsule.cancelButton()->sizeHint().width();
    ASSERT_GT(esc, 0);

    const struct {
        int width;
        QStringList shown;
    } cases[] = {
        {natural, {"Ctrl+L", "esc", "Ctrl+D"}},
        {natural - esc, {"Ctrl+L", "Ctrl+D"}},
        // Done's hint goes too, and leaves room enough for Cancel's to come back.
        {natural - esc - 1, {"Ctrl+L", "esc"}},
        {capsule.minimumSizeHint().width() + 4, {}},
        {natural, {"Ctrl+L", "esc", "Ctrl+D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(natural - c.width);
        EXPECT_EQ(hintsAt(c.width), c.shown);
        EXPECT_EQ(capsule.sizeHint().width(), natural);
    }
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

// A note window at its first size, on a machine without German's speech model: the capsule has the
// room for the language's key hint and shows it beside the whole phase text; made as narrow as the
// window goes, it drops hints again and keeps the buttons inside.
TEST(DictationCapsuleInANoteWindowTest, showsTheLanguagesKeyHintAtTheFirstSizeAndDropsHintsWhenNarrow)
{
    const Instant now = std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
    TestClock clock{now};
    test::ManualMainLoop loop{clock};
    auto records = std::make_unique<test::FakeNoteRecords>();
    const std::int64_t id = records->insert(now - Seconds(3600), u"Standup", u"Today:", now - Seconds(600));
    NoteWindows windows(std::move(records), NoteWindows::Callbacks{});
    windows.open(id);
    NoteWindow& window = *windows.windows().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto model = std::make_shared<VoiceRecordingModel>(now - Seconds(4), VoiceRecordingModel::Locales{"de_DE", "en_US"}, loop);
    window.editor().moveCursorToEnd();
    window.editor().startDictation(model);
    model->setPhase(VoiceRecordingModel::Phase::unavailable());
    QCoreApplication::processEvents();

    const DictationCapsuleView& capsule = *window.editorView().capsule();
    const auto buttonsFit = [&] {
        for (const QAbstractButton* button : {capsule.switchButton(), capsule.cancelButton(), capsule.doneButton()}) {
            EXPECT_TRUE(capsule.rect().contains(QRect(button->mapTo(&capsule, QPoint()), button->size())))
                << button->text().toStdString();
        }
    };
    ASSERT_EQ(capsule.switchButton()->text(), QStringLiteral("German"));
    EXPECT_TRUE(capsule.shownKeyHints().contains("Ctrl+L")) << capsule.shownKeyHints().join(" ").toStdString();
    EXPECT_GE(capsule.switchButton()->width(), capsule.switchButton()->sizeHint().width());
    EXPECT_GE(capsule.phaseLabel()->width(), neededWidth(capsule.phaseLabel()->font(), capsule.phaseLabel()->text()));
    buttonsFit();

    window.resize(window.minimumWidth(), window.height());
    QCoreApplication::processEvents();
    EXPECT_LT(capsule.shownKeyHints().size(), 3) << capsule.shownKeyHints().join(" ").toStdString();
    buttonsFit();
    window.editor().cancelDictation(std::nullopt);
    windows.closeAll();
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
