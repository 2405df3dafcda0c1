#include "tests/app/notes/FakeRecords.h"
#include "tests/app/notes/QStringPrinter.h"
#include "tests/app/notes/model/EditorTyping.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/TestClock.h"
#include "app/notes/NoteEditorController.h"
#include "app/notes/NoteSession.h"
#include "app/voice/VoiceRecordingModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <memory>

namespace quillmere {
namespace {

using Key = NoteEditorController::DictationKey;

class EditorDictation : public ::testing::Test {
protected:
    std::shared_ptr<VoiceRecordingModel> recording()
    {
        return std::make_shared<VoiceRecordingModel>(clock.now(), VoiceRecordingModel::Locales{"en_US", "de_DE"}, loop);
    }

    // Counts the dictation actions the editor's keys and controls call.
    void countActions(NoteEditorController& editor)
    {
        editor.setDictationActions({[this] { actions.push_back("toggle"); }, [this] { actions.push_back("cancel"); },
                                    [this] { actions.push_back("switch"); }});
    }

    // Lets the Qt event loop run for about `ms` milliseconds.
    static void spin(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }

    TestClock clock{instantFromEpochSeconds(1'780'000'000)};
    test::ManualMainLoop loop{clock};
    std::vector<std::string> actions;
};

TEST_F(EditorDictation, aSelectedWordGivesWayToTheDictationAndOneUndoBringsItBack)
{
    NoteEditorController editor(QString(), QStringLiteral("Call Anna today"));
    editor.selectionMoved(5, 9); // "Anna"
    editor.startDictation(recording());
    EXPECT_EQ(editor.body(), QStringLiteral("Call  today"));
    EXPECT_EQ(editor.committedBody(), QStringLiteral("Call Anna today"));
    EXPECT_FALSE(editor.isEditable());

    editor.showLiveTranscript({"Bernd", ""}, false);
    EXPECT_EQ(editor.body(), QStringLiteral("Call Bernd today"));
    EXPECT_EQ(editor.committedBody(), QStringLiteral("Call Anna today"));

    editor.finishDictation(QStringLiteral("Bernd and Clara"));
    EXPECT_EQ(editor.body(), QStringLiteral("Call Bernd and Clara today"));
    EXPECT_TRUE(editor.isEditable());
    EXPECT_EQ(editor.dictationStatus().dictation(), nullptr);
    EXPECT_EQ(editor.cursor(), 20);
    EXPECT_EQ(editor.undoActionName(), QStringLiteral("Dictation"));

    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(editor.body(), QStringLiteral("Call Anna today"));
    EXPECT_EQ(editor.anchor(), 5);
    EXPECT_EQ(editor.cursor(), 9);
    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(editor.body(), QStringLiteral("Call Bernd and Clara today"));
}

TEST_F(EditorDictation, aCancelledDictationLeavesTheNoteAsItWasWithTheWordSelected)
{
    NoteEditorController editor(QString(), QStringLiteral("Call Anna today"));
    editor.selectionMoved(9, 5);
    editor.startDictation(recording());
    editor.showLiveTranscript({"Bernd", "and"}, false);
    editor.cancelDictation(std::nullopt);

    EXPECT_EQ(editor.body(), QStringLiteral("Call Anna today"));
    EXPECT_EQ(editor.anchor(), 9);
    EXPECT_EQ(editor.cursor(), 5);
    EXPECT_TRUE(editor.isEditable());
    EXPECT_FALSE(editor.live().has_value());
    EXPECT_FALSE(editor.dictationStatus().message().has_value());
    EXPECT_FALSE(editor.undo()); // nothing of the dictation reached the history
}

struct SpaceCase {
    const char* body;
    int caret;
    const char* live;
    const char* finished;
};

class SpaceBeforeDictation : public EditorDictation, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(SpaceBeforeDictation, putsOneSpaceAfterAWordAndNoneAfterABlankOrALineStart)
{
    const SpaceCase& c = GetParam();
    NoteEditorController editor(QString(), QString::fromUtf8(c.body));
    editor.selectionMoved(c.caret, c.caret);
    editor.startDictation(recording());
    editor.showLiveTranscript({"hi", ""}, false);
    EXPECT_EQ(editor.body(), QString::fromUtf8(c.live));
    editor.finishDictation(QStringLiteral("hi"));
    EXPECT_EQ(editor.body(), QString::fromUtf8(c.finished));
}

INSTANTIATE_TEST_SUITE_P(Cases, SpaceBeforeDictation,
                         ::testing::Values(SpaceCase{"word", 4, "word hi", "word hi"},
                                           SpaceCase{"word ", 5, "word hi", "word hi"},
                                           SpaceCase{"line\n", 5, "line\nhi", "line\nhi"},
                                           SpaceCase{"", 0, "hi", "hi"},
                                           SpaceCase{"end", 0, "hiend", "hiend"},
                                           SpaceCase{"😀", 2, "😀 hi", "😀 hi"}));

TEST_F(EditorDictation, liveTextDimsTheProvisionalPartAndWithDimmedTheSettledPartToo)
{
    NoteEditorController editor(QString(), QStringLiteral("Note:"));
    editor.selectionMoved(5, 5);
    editor.startDictation(recording());

    editor.showLiveTranscript({"one two", "thr"}, false);
    EXPECT_EQ(editor.body(), QStringLiteral("Note: one two thr"));
    EXPECT_EQ(editor.liveDimmedFrom(), 13); // from the space before the provisional part
    ASSERT_TRUE(editor.live().has_value());
    EXPECT_EQ(editor.live()->start, 5);
    EXPECT_EQ(editor.live()->length, 12);

    editor.showLiveTranscript({"one two", "three"}, true);
    EXPECT_EQ(editor.body(), QStringLiteral("Note: one two three"));
    EXPECT_EQ(editor.liveDimmedFrom(), 6);

    editor.showLiveTranscript({"", ""}, false);
    EXPECT_EQ(editor.body(), QStringLiteral("Note:"));
    EXPECT_EQ(editor.live()->length, 0);
}

TEST_F(EditorDictation, liveTextIsNeitherAnEditOfTheNoteNorAnUndoStep)
{
    NoteEditorController editor(QString(), QStringLiteral("- [ ] buy milk"));
    editor.selectionMoved(14, 14);
    QSignalSpy changed(&editor, &NoteEditorController::bodyChanged);
    editor.startDictation(recording());
    editor.showLiveTranscript({"and bread", ""}, false);
    editor.showLiveTranscript({"and bread", "now"}, false);

    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(editor.undo());
    EXPECT_FALSE(editor.toggleTodo(0, QStringLiteral("buy milk"), false));
    EXPECT_FALSE(editor.apply(TextEdit{{0, 0}, u"x", 1}, QStringLiteral("Typing"), false));
    EXPECT_EQ(editor.body(), QStringLiteral("- [ ] buy milk and bread now"));
    // The todos follow the text on screen.
    ASSERT_EQ(editor.todos().size(), 1u);

    editor.finishDictation(QStringLiteral("and bread"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(editor.body(), QStringLiteral("- [ ] buy milk and bread"));
}

TEST_F(EditorDictation, liveUpdatesAndFinishingWithoutADictationDoNothing)
{
    NoteEditorController editor(QString(), QStringLiteral("kept"));
    editor.showLiveTranscript({"stray", ""}, false);
    editor.finishDictation(QStringLiteral("stray"));
    EXPECT_EQ(editor.restoreReplacedText(), std::nullopt);
    EXPECT_EQ(editor.body(), QStringLiteral("kept"));
    EXPECT_FALSE(editor.undo());
}

TEST_F(EditorDictation, theSavedNoteNeverHoldsTheLiveText)
{
    test::FakeNoteRecords records;
    NoteSession session(records, std::nullopt, clock.now(), [this] { return clock.now(); }, [] {});
    NoteEditorController& editor = session.editor();
    editor.editTitle(QStringLiteral("Standup"));
    ASSERT_TRUE(session.flush(false));
    editor.startDictation(recording());
    editor.showLiveTranscript({"half a sentence", ""}, false);
    ASSERT_TRUE(session.flush(false));
    ASSERT_EQ(records.rows.size(), 1u);
    EXPECT_EQ(records.rows.begin()->second.body, u"");

    editor.finishDictation(QStringLiteral("a whole sentence"));
    ASSERT_TRUE(session.flush(false));
    EXPECT_EQ(records.rows.begin()->second.body, u"a whole sentence");
}

struct KeyCase {
    const char* name;
    bool dictating;
    bool finishing;
    Key key;
    bool handled;
    const char* action; // "" for none
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class DictationKeys : public EditorDictation, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DictationKeys, reachTheDictationOnlyWhereTheyAreItsCommands)
{
    const KeyCase& c = GetParam();
    NoteEditorController editor(QString(), QStringLiteral("text"));
    countActions(editor);
    if (c.dictating)
        editor.startDictation(recording());
    editor.dictationStatus().setFinishing(c.finishing);

    EXPECT_EQ(editor.dictationKey(c.key), c.handled);
    if (*c.action)
        EXPECT_THAT(actions, ::testing::ElementsAre(c.action));
    else
        EXPECT_THAT(actions, ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DictationKeys,
    ::testing::Values(KeyCase{"ctrlDStartsWithoutADictation", false, false, Key::toggle, true, "toggle"},
                      KeyCase{"ctrlDFinishesARunningOne", true, false, Key::toggle, true, "toggle"},
                      KeyCase{"returnIsOrdinaryWithoutADictation", false, false, Key::finish, false, ""},
                      KeyCase{"escapeIsOrdinaryWithoutADictation", false, false, Key::cancel, false, ""},
                      KeyCase{"ctrlLIsOrdinaryWithoutADictation", false, false, Key::switchLanguage, false, ""},
                      KeyCase{"ctrlZIsOrdinaryWithoutADictation", false, false, Key::undo, false, ""},
                      KeyCase{"returnFinishes", true, false, Key::finish, true, "toggle"},
                      KeyCase{"returnWhileFinishingIsSwallowed", true, true, Key::finish, true, ""},
                      KeyCase{"escapeCancels", true, false, Key::cancel, true, "cancel"},
                      KeyCase{"escapeCancelsWhileFinishing", true, true, Key::cancel, true, "cancel"},
                      KeyCase{"ctrlLSwitches", true, false, Key::switchLanguage, true, "switch"},
                      KeyCase{"ctrlLWhileFinishingIsNotACommand", true, true, Key::switchLanguage, false, ""},
                      KeyCase{"ctrlZIsSwallowed", true, false, Key::undo, true, ""}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(EditorDictation, thePromptDictatesAtTheEndOfTheNote)
{
    NoteEditorController editor(QString(), QStringLiteral("first\nsecond"));
    countActions(editor);
    editor.selectionMoved(2, 2);
    editor.speakAtEnd();
    EXPECT_EQ(editor.cursor(), 12);
    EXPECT_THAT(actions, ::testing::ElementsAre("toggle"));
}

TEST_F(EditorDictation, theSpeakCommandRemovesItsTextAndStartsADictationAtThatPlace)
{
    NoteEditorController editor{QString(), QString()};
    countActions(editor);
    editor.setFocused(true);
    test::type(editor, QStringLiteral("Plan /sp"));
    ASSERT_TRUE(editor.slashMenu().isOpen());
    editor.runSlashCommand(SlashCommand::speak);
    EXPECT_EQ(editor.body(), QStringLiteral("Plan "));
    EXPECT_THAT(actions, ::testing::ElementsAre("toggle"));
}

TEST_F(EditorDictation, aMessageStaysItsTimeAndANewDictationRemovesItAtOnce)
{
    NoteEditorController editor{QString(), QString()};
    editor.setMessageDuration(std::chrono::milliseconds(5));
    editor.startDictation(recording());
    editor.cancelDictation(QStringLiteral("No speech recognized"));
    EXPECT_EQ(editor.dictationStatus().message(), QStringLiteral("No speech recognized"));
    QSignalSpy cleared(&editor.dictationStatus(), &DictationStatus::messageChanged);
    ASSERT_TRUE(cleared.wait(1000));
    EXPECT_FALSE(editor.dictationStatus().message().has_value());

    editor.setMessageDuration(std::chrono::seconds(5));
    editor.startDictation(recording());
    editor.cancelDictation(QStringLiteral("No transcript: no model"));
    editor.startDictation(recording());
    EXPECT_FALSE(editor.dictationStatus().message().has_value());
}

TEST_F(EditorDictation, anEarlierMessageTimeDoesNotClearALaterMessage)
{
    NoteEditorController editor{QString(), QString()};
    // Margins of a few hundred milliseconds, so a loaded machine's late timer does not decide the outcome.
    editor.setMessageDuration(std::chrono::milliseconds(400));
    editor.startDictation(recording());
    editor.cancelDictation(QStringLiteral("first"));
    spin(250);
    editor.startDictation(recording());
    editor.cancelDictation(QStringLiteral("second"));
    spin(250); // past the first message's time, well inside the second's
    EXPECT_EQ(editor.dictationStatus().message(), QStringLiteral("second"));
}

} // namespace
} // namespace quillmere
