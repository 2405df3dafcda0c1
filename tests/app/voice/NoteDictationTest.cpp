#include "app/voice/VoiceRecordingModel.h"
#include "core/voice/SpeechModelError.h"
#include "core/voice/VoiceError.h"
#include "tests/app/voice/DictationTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillmere::test {
namespace {

using Phase = VoiceRecordingModel::Phase;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class NoteDictationTest : public DictationTest {
protected:
    // A note "Hello world" whose "world" is selected: the dictation covers it while it runs.
    void startInNote()
    {
        editor = std::make_shared<FakeEditor>("Hello world", TextSelection{6, 5});
        window = noteWindow(editor);
        dictations->requestDictation(editor, window);
    }

    void deliver(const std::string& locale, LiveTranscript transcript)
    {
        script()->update(locale, std::move(transcript));
        loop.runPending();
    }

    bool finishedInEditor()
    {
        return settle([&] { return !editor->dictation(); });
    }

    std::shared_ptr<FakeEditor> editor;
    std::shared_ptr<FakeWindow> window;
};

TEST_F(NoteDictationTest, startsRecordingAndTranscribingInThePrimaryLanguageAtTheEditorsSelection)
{
    startInNote();
    ASSERT_TRUE(dictations->isDictating());
    ASSERT_NE(editor->dictation(), nullptr);
    EXPECT_EQ(editor->dictation(), dictations->noteModel().get());
    EXPECT_EQ(dictations->noteModel()->locale(), "en_US");
    EXPECT_EQ(script()->locale, "en_US");
    EXPECT_THAT(script()->calls(), ElementsAre("start"));
    EXPECT_TRUE(microphone.isRecording());
    EXPECT_EQ(recordings().size(), 1u);
    EXPECT_EQ(editor->shown(), "Hello ");
}

TEST_F(NoteDictationTest, showsTheProvisionalThenTheSettledTextAtTheDictationPoint)
{
    startInNote();
    deliver("en_US", {"", "there my"});
    EXPECT_EQ(editor->shown(), "Hello there my");
    EXPECT_FALSE(editor->dimmed);
    deliver("en_US", {"there my friend", ""});
    EXPECT_EQ(editor->shown(), "Hello there my friend");
    EXPECT_EQ(dictations->noteModel()->transcript(), (LiveTranscript{"there my friend", ""}));
}

TEST_F(NoteDictationTest, stoppingWithTheTextInsertsTheTrimmedFinalTextAndDeletesTheRecording)
{
    startInNote();
    deliver("en_US", {"there", " frie"});
    dictations->stopDictation(true, false);
    EXPECT_FALSE(dictations->isDictating());
    EXPECT_FALSE(microphone.isRecording());
    EXPECT_TRUE(editor->finishing);
    // Late text still reaches the editor while the final text is awaited.
    deliver("en_US", {"there friend", ""});
    EXPECT_EQ(editor->shown(), "Hello there friend");

    script()->finishWith("  there friend\n");
    ASSERT_TRUE(finishedInEditor());
    EXPECT_EQ(editor->text, "Hello there friend");
    EXPECT_THAT(editor->calls, Contains("finish \"there friend\""));
    EXPECT_THAT(recordings(), IsEmpty());
    EXPECT_THAT(script()->calls(), ElementsAre("start", "finish"));

    // The dictation's events have ended: nothing more reaches the editor.
    const auto seen = editor->calls.size();
    deliver("en_US", {"there friend again", ""});
    EXPECT_EQ(editor->calls.size(), seen);
}

TEST_F(NoteDictationTest, stoppingWithoutTheTextRestoresTheCoveredTextAndSelectionAtOnce)
{
    startInNote();
    deliver("en_US", {"there", ""});
    dictations->stopDictation(false, false);
    EXPECT_FALSE(dictations->isDictating());
    EXPECT_EQ(editor->text, "Hello world");
    EXPECT_EQ(editor->selection, (TextSelection{6, 5}));
    EXPECT_EQ(editor->dictation(), nullptr);
    EXPECT_THAT(recordings(), IsEmpty());
    EXPECT_THAT(script()->calls(), ElementsAre("start", "cancel"));

    const auto seen = editor->calls.size();
    deliver("en_US", {"there friend", ""});
    EXPECT_EQ(editor->calls.size(), seen);
}

struct FinishCase {
    const char* name;
    std::optional<std::string> text;      // the final text, or
    std::exception_ptr error;             // the error the finish fails with
    std::string message;                  // what the editor shows
    std::optional<std::string> logLine;   // what the system log gets
};

class FinishWithoutText : public NoteDictationTest, public testing::WithParamInterface<FinishCase> {};

TEST_P(FinishWithoutText, leavesTheNoteAsItWasAndSaysWhy)
{
    const FinishCase& c = GetParam();
    startInNote();
    deliver("en_US", {"", "mumble"});
    dictations->stopDictation(true, false);
    if (c.text)
        script()->finishWith(*c.text);
    else
        script()->failWith(c.error);
    ASSERT_TRUE(finishedInEditor());
    EXPECT_EQ(editor->text, "Hello world");
    EXPECT_EQ(editor->message, c.message);
    EXPECT_THAT(recordings(), IsEmpty());
    if (c.logLine)
        EXPECT_THAT(log.lines(), Contains(*c.logLine));
    else
        EXPECT_THAT(log.lines(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FinishWithoutText,
    testing::Values(
        FinishCase{"onlyWhiteSpace", std::string(" \n\t "), nullptr, "No speech recognized", std::nullopt},
        FinishCase{"onlyUnicodeWhiteSpace", std::string("\u00a0\u2028\u3000"), nullptr, "No speech recognized", std::nullopt},
        // A missing model is mended in the settings: the message says where, the log only what failed.
        FinishCase{"noSpeechModel", std::nullopt, std::make_exception_ptr(VoiceError::modelUnavailable("xx_YY")),
                   "No transcript: No speech model for xx_YY. Speech models are installed in Settings \u2192 Dictation.",
                   "Quillmere: dictation transcription failed: No speech model for xx_YY"},
        FinishCase{"modelNotDownloaded", std::nullopt,
                   std::make_exception_ptr(SpeechModelError(SpeechModelError::Case::downloadFailed)),
                   "No transcript: The speech model could not be downloaded. Speech models are installed in "
                   "Settings \u2192 Dictation.",
                   "Quillmere: dictation transcription failed: The speech model could not be downloaded"},
        // The transcriber gave up on a recogniser that could not keep up: the editor is free again.
        FinishCase{"tooSlow", std::nullopt, std::make_exception_ptr(VoiceError::finishTimedOut()),
                   "No transcript: The transcription took too long",
                   "Quillmere: dictation transcription failed: The transcription took too long"}),
    [](const testing::TestParamInfo<FinishCase>& info) { return std::string(info.param.name); });

TEST_F(NoteDictationTest, aFinishAskedForWhileTheWindowIsHiddenCancels)
{
    startInNote();
    editor->visible = false;
    dictations->stopDictation(true, true);
    EXPECT_EQ(editor->text, "Hello world");
    EXPECT_THAT(script()->calls(), ElementsAre("start", "cancel"));
    EXPECT_THAT(recordings(), IsEmpty());
}

TEST_F(NoteDictationTest, aLanguageSwitchWhoseNewTextComesInTimeEndsTheDimmedDisplay)
{
    startInNote();
    deliver("en_US", {"good morning", ""});
    dictations->switchDictationLanguage();
    auto model = dictations->noteModel();
    EXPECT_EQ(model->locale(), "de_DE");
    EXPECT_EQ(model->phase(), Phase::switching());
    EXPECT_THAT(script()->calls(), ElementsAre("start", "switch de_DE"));
    EXPECT_TRUE(editor->dimmed);
    EXPECT_EQ(editor->shown(), "Hello good morning");

    // The replaced English transcription still reports: ignored, and still dimmed.
    deliver("en_US", {"good morning every", ""});
    EXPECT_EQ(model->transcript(), (LiveTranscript{"good morning", ""}));
    EXPECT_TRUE(editor->dimmed);

    loop.advance(2.5);
    deliver("de_DE", {"", "guten"});
    EXPECT_EQ(model->phase(), Phase::recording());
    EXPECT_EQ(editor->shown(), "Hello guten");
    EXPECT_FALSE(editor->dimmed);
    loop.advance(5.0);
    EXPECT_EQ(model->transcript(), (LiveTranscript{"", "guten"}));
}

TEST_F(NoteDictationTest, aLanguageSwitchWithoutNewTextDropsTheOldTextAfterTheSettlingTime)
{
    startInNote();
    deliver("en_US", {"good morning", ""});
    dictations->switchDictationLanguage();
    auto model = dictations->noteModel();
    loop.advance(2.9);
    EXPECT_EQ(model->transcript(), (LiveTranscript{"good morning", ""}));
    loop.advance(0.1);
    EXPECT_EQ(model->phase(), Phase::recording());
    EXPECT_EQ(model->transcript(), LiveTranscript{});
    // What finishing then gives is the new language's text alone.
    dictations->stopDictation(true, false);
    script()->finishWith("guten Morgen");
    ASSERT_TRUE(finishedInEditor());
    EXPECT_EQ(editor->text, "Hello guten Morgen");
}

TEST_F(NoteDictationTest, theLevelFollowsTheMicrophoneAndFallsToZeroAtTheEnd)
{
    startInNote();
    microphone.speak(std::vector<float>(1600, 0.5f));
    loop.advance(DictationController::levelInterval.count());
    EXPECT_GT(dictations->noteModel()->level(), 0.8f);
    auto model = dictations->noteModel();
    dictations->stopDictation(false, false);
    EXPECT_EQ(model->level(), 0.0f);
}

TEST_F(NoteDictationTest, aRecordingThatCannotStartWarnsAndLeavesTheEditorAlone)
{
    microphone.refuses = true;
    startInNote();
    EXPECT_FALSE(dictations->isDictating());
    EXPECT_EQ(editor->dictation(), nullptr);
    EXPECT_THAT(editor->calls, IsEmpty());
    EXPECT_THAT(transcriptions.scripts, IsEmpty());
    EXPECT_EQ(warnings, 1);
    EXPECT_THAT(log.lines(), Contains("Quillmere: dictation recording failed: No audio input available: no source to record from"));
    EXPECT_THAT(recordings(), IsEmpty());
}

TEST_F(NoteDictationTest, aSecondDictationDoesNotStartWhileOneRuns)
{
    startInNote();
    auto other = std::make_shared<FakeEditor>("Other");
    dictations->requestDictation(other, noteWindow(other));
    EXPECT_EQ(other->dictation(), nullptr);
    EXPECT_EQ(transcriptions.scripts.size(), 1u);
}

TEST_F(NoteDictationTest, doesNotStartWhileTheSearchFieldDictatesNorWithoutSettings)
{
    dictations->startSearchDictation();
    startInNote();
    EXPECT_EQ(editor->dictation(), nullptr);
    dictations->stopSearchDictation(false, false);

    locales.reset();
    dictations->requestDictation(editor, window);
    EXPECT_EQ(editor->dictation(), nullptr);
    EXPECT_EQ(transcriptions.scripts.size(), 1u);
}

TEST_F(NoteDictationTest, anEditorStillFinishingTakesNoNewDictationButAnotherEditorDoes)
{
    startInNote();
    dictations->stopDictation(true, false);
    dictations->toggleDictation(editor, window);
    EXPECT_FALSE(dictations->isDictating());

    auto other = std::make_shared<FakeEditor>("Other", TextSelection{5, 0});
    dictations->toggleDictation(other, noteWindow(other));
    EXPECT_TRUE(dictations->isDictating());
    EXPECT_NE(other->dictation(), nullptr);
}

TEST_F(NoteDictationTest, theToggleOfAnotherWindowFinishesTheRunningDictationAndStays)
{
    windows.previousApp = 42;
    dictations->speakNote();
    auto spoken = windows.opened.back();
    auto other = std::make_shared<FakeEditor>("Other");
    dictations->toggleDictation(other, noteWindow(other));
    EXPECT_FALSE(dictations->isDictating());
    EXPECT_EQ(other->dictation(), nullptr);

    script()->finishWith("hello");
    ASSERT_TRUE(settle([&] { return !spoken->fakeEditor->dictation(); }));
    EXPECT_EQ(spoken->fakeEditor->text, "hello");
    EXPECT_FALSE(spoken->closed);
    EXPECT_THAT(returns, IsEmpty());
}

TEST_F(NoteDictationTest, theActionsOfAClosedEditorDoNothing)
{
    startInNote();
    auto actions = dictations->actions(editor, window);
    window.reset();
    actions.switchLanguage();
    actions.cancel();
    EXPECT_TRUE(dictations->isDictating());
    EXPECT_EQ(dictations->noteModel()->locale(), "en_US");
}

TEST_F(NoteDictationTest, theActionsDriveTheDictationOfTheirEditor)
{
    editor = std::make_shared<FakeEditor>("Note ", TextSelection{5, 0});
    window = noteWindow(editor);
    auto actions = dictations->actions(editor, window);
    actions.toggle();
    ASSERT_TRUE(dictations->isDictating());
    actions.switchLanguage();
    EXPECT_EQ(dictations->noteModel()->locale(), "de_DE");
    actions.cancel();
    EXPECT_FALSE(dictations->isDictating());
    EXPECT_EQ(editor->text, "Note ");
}

// "Speak a Note" from another application, and where the user ends up.
class SpokenNoteTest : public NoteDictationTest {
protected:
    std::shared_ptr<FakeWindow> speak()
    {
        frontApp = 42;
        windows.previousApp = 42;
        dictations->speakNote();
        EXPECT_FALSE(windows.opened.empty());
        return windows.opened.empty() ? nullptr : windows.opened.back();
    }

    void finish(std::shared_ptr<FakeWindow> spoken, bool fromHotkey, std::string text)
    {
        dictations->stopDictation(true, fromHotkey);
        script()->finishWith(std::move(text));
        ASSERT_TRUE(settle([&] { return !spoken->fakeEditor->dictation(); }));
    }
};

TEST_F(SpokenNoteTest, opensANewNoteThatDictationWritesInto)
{
    auto spoken = speak();
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->kind(), DictationWindow::Kind::note);
    EXPECT_NE(spoken->fakeEditor->dictation(), nullptr);
}

TEST_F(SpokenNoteTest, finishingFromTheHotKeyWithTextClosesTheNoteAndGoesBack)
{
    auto spoken = speak();
    finish(spoken, true, "Buy milk");
    EXPECT_EQ(spoken->fakeEditor->text, "Buy milk");
    EXPECT_TRUE(spoken->closed);
    EXPECT_THAT(returns, ElementsAre("activate 42"));
}

TEST_F(SpokenNoteTest, finishingWithReturnLeavesTheNoteOpen)
{
    auto spoken = speak();
    finish(spoken, false, "Buy milk");
    EXPECT_FALSE(spoken->closed);
    EXPECT_THAT(returns, IsEmpty());
}

TEST_F(SpokenNoteTest, nothingRecognisedLeavesTheNoteOpenEvenFromTheHotKey)
{
    auto spoken = speak();
    finish(spoken, true, "  ");
    EXPECT_FALSE(spoken->closed);
    EXPECT_EQ(spoken->fakeEditor->message, "No speech recognized");
    EXPECT_THAT(returns, IsEmpty());
}

TEST_F(SpokenNoteTest, withoutAnotherApplicationBeforeItStepsBackInstead)
{
    windows.previousApp.reset();
    dictations->speakNote();
    auto spoken = windows.opened.back();
    finish(spoken, true, "Buy milk");
    EXPECT_TRUE(spoken->closed);
    EXPECT_THAT(returns, ElementsAre("step back"));
}

struct CancelCase {
    const char* name;
    std::string typed; // what the note holds besides the dictation
    bool closes;
};

class CancelSpokenNote : public SpokenNoteTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(CancelSpokenNote, closesTheNoteAndGoesBackOnlyWhileTheNoteIsBlank)
{
    auto spoken = speak();
    spoken->fakeEditor->text = GetParam().typed;
    dictations->cancelDictation();
    EXPECT_FALSE(dictations->isDictating());
    EXPECT_EQ(spoken->closed, GetParam().closes);
    EXPECT_EQ(returns, GetParam().closes ? std::vector<std::string>{"activate 42"} : std::vector<std::string>{});
    EXPECT_THAT(recordings(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Notes, CancelSpokenNote,
                         testing::Values(CancelCase{"blank", " \n", true}, CancelCase{"withText", "Groceries", false}),
                         [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

TEST_F(SpokenNoteTest, duringAMeetingItWritesAtTheEndOfTheMeetingsNotesAndGoesBackToTheCall)
{
    meeting = 7;
    auto notes = speak();
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->kind(), DictationWindow::Kind::meetingNotes);
    EXPECT_EQ(notes->returnApp, 42u);
    EXPECT_EQ(notes->fakeEditor->selection, (TextSelection{6, 0}));

    // Even with nothing recognised, the notes are saved and the call comes back.
    finish(notes, true, "");
    EXPECT_EQ(notes->flushes, 1);
    EXPECT_EQ(notes->returnApp, std::nullopt);
    EXPECT_FALSE(notes->closed);
    EXPECT_THAT(returns, ElementsAre("activate 42"));
}

TEST_F(SpokenNoteTest, aMeetingWhoseNotesCannotBeLoadedGetsANewNote)
{
    meeting = 7;
    windows.meetingLoads = false;
    auto spoken = speak();
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->kind(), DictationWindow::Kind::note);
    EXPECT_NE(spoken->fakeEditor->dictation(), nullptr);
}

} // namespace
} // namespace quillmere::test
