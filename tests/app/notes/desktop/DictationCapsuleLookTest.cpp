// The dictation capsule of a note window at its first size, on a machine without a speech model, in
// American English: drawn by the session's X server and saved as pictures to look at. Each is checked
// for its texts shown whole inside the capsule, and the capsule inside the window.
#include "app/notes/DictationCapsuleView.h"
#include "app/notes/NoteEditorView.h"
#include "app/notes/NoteWindow.h"
#include "app/notes/NoteWindows.h"
#include "app/voice/VoiceRecordingModel.h"
#include "app/widgets/TextFit.h"
#include "tests/app/notes/FakeRecords.h"
#include "tests/support/DefaultLocale.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/TestClock.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <chrono>

namespace quillmere {
namespace {

Instant currentInstant()
{
    return std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
}

void save(const QWidget& window, const QString& name)
{
    const QRect area = window.frameGeometry().adjusted(-10, -10, 10, 10);
    const QImage image =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUILLMERE_SCREENSHOT_DIR)));
    ASSERT_TRUE(image.save(QStringLiteral(QUILLMERE_SCREENSHOT_DIR "/") + name));
}

// The label is on screen inside the capsule, and wide enough for its text (tall enough for its lines
// when it wraps).
void expectWhole(const DictationCapsuleView& capsule, const QLabel& label)
{
    EXPECT_TRUE(label.isVisible()) << label.text().toStdString();
    EXPECT_TRUE(capsule.rect().contains(QRect(label.mapTo(&capsule, QPoint()), label.size())))
        << label.text().toStdString();
    const int width = label.contentsRect().width();
    if (!label.wordWrap()) {
        EXPECT_LE(neededWidth(label.font(), label.text()), width) << label.text().toStdString();
        return;
    }
    const auto lines = wrappedLines(label.text(), label.font(), width);
    for (const QString& line : lines)
        EXPECT_LE(neededWidth(label.font(), line), width) << line.toStdString();
    EXPECT_GE(label.contentsRect().height(), static_cast<int>(lines.size()) * label.fontMetrics().lineSpacing())
        << label.text().toStdString();
}

class DictationCapsuleLook : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto fake = std::make_unique<test::FakeNoteRecords>();
        const std::int64_t id = fake->insert(currentInstant() - Seconds(3600), u"Standup",
                                             u"Yesterday: finished the importer.\n\nToday:", currentInstant() - Seconds(600));
        windows = std::make_unique<NoteWindows>(std::move(fake), NoteWindows::Callbacks{});
        windows->open(id);
        window = windows->windows().front();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    void TearDown() override
    {
        if (windows)
            windows->closeAll();
    }

    const test::DefaultLocale american{"en_US"};
    TestClock clock{currentInstant()};
    test::ManualMainLoop loop{clock};
    std::unique_ptr<NoteWindows> windows;
    NoteWindow* window = nullptr;
};

TEST_F(DictationCapsuleLook, saysTranscriptionIsUnavailableWholeBesideItsButtons)
{
    auto model = std::make_shared<VoiceRecordingModel>(currentInstant() - Seconds(4),
                                                       VoiceRecordingModel::Locales{"en_US", "de_DE"}, loop);
    window->editor().moveCursorToEnd();
    window->editor().startDictation(model);
    model->setPhase(VoiceRecordingModel::Phase::unavailable());
    QTest::qWait(300);
    save(*window, QStringLiteral("capsule-without-a-speech-model.png"));

    const DictationCapsuleView& capsule = *window->editorView().capsule();
    ASSERT_TRUE(capsule.isVisible());
    EXPECT_TRUE(window->editorView().rect().contains(capsule.geometry()));
    EXPECT_EQ(capsule.phaseLabel()->text(), QStringLiteral("Transcription unavailable"));
    expectWhole(capsule, *capsule.phaseLabel());
    EXPECT_EQ(capsule.phaseLabel()->toolTip(), QStringLiteral("Speech models are installed in Settings \u2192 Dictation."));
    EXPECT_TRUE(capsule.doneButton()->isVisible());
    // Cancel's key hint gives way to the text; the language and Done keep theirs. Each button has the
    // room to draw its title, and its key hint where it shows one.
    EXPECT_EQ(capsule.shownKeyHints(), (QStringList{"Ctrl+L", "Ctrl+D"}));
    for (const QAbstractButton* button : {capsule.switchButton(), capsule.cancelButton(), capsule.doneButton()})
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    window->editor().cancelDictation(std::nullopt);
}

// After such a dictation, the capsule's message says what failed and where a model is installed.
TEST_F(DictationCapsuleLook, afterwardsSaysWhereSpeechModelsAreInstalled)
{
    auto model = std::make_shared<VoiceRecordingModel>(currentInstant() - Seconds(4),
                                                       VoiceRecordingModel::Locales{"en_US", "de_DE"}, loop);
    window->editor().moveCursorToEnd();
    window->editor().startDictation(model);
    model->setPhase(VoiceRecordingModel::Phase::unavailable());
    // What the dictation's end hands the editor when the transcription lacked a model.
    const std::string message =
        "No transcript: The speech model could not be downloaded. Speech models are installed in Settings \u2192 "
        "Dictation.";
    window->editor().cancelDictation(QString::fromStdString(message));
    QTest::qWait(300);
    save(*window, QStringLiteral("capsule-message-without-a-speech-model.png"));

    const DictationCapsuleView& capsule = *window->editorView().capsule();
    ASSERT_TRUE(capsule.isVisible());
    ASSERT_TRUE(capsule.showsMessage());
    EXPECT_TRUE(window->editorView().rect().contains(capsule.geometry()));
    EXPECT_EQ(capsule.messageLabel()->text().toStdString(), message);
    expectWhole(capsule, *capsule.messageLabel());
}

} // namespace
} // namespace quillmere
