#include "app/shell/AppModel.h"
#include "app/overview/OverviewModel.h"
#include "app/voice/VoiceRecordingModel.h"

#include "core/base/TimeZone.h"
#include "core/storage/AppDatabase.h"
#include "core/voice/VoiceNoteStore.h"
#include "tests/app/shell/AppModelFixture.h"
#include "tests/app/voice/DictationFakes.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The dictations as the app model runs them: started from the menu, over the platform's microphone and
// transcriber, stopped on the way out, and their recordings cleared at start.
class AppModelDictationTest : public AppModelFixture {
protected:
    // With the fake note windows; the search field is the app model's own overview.
    AppModel& startWithWindows()
    {
        writeSettingsFile();
        AppModel& app = start();
        app.dictations().setWindows(&windows);
        return app;
    }

    AppModel& startRecording()
    {
        AppModel& app = startWithWindows();
        app.dictations().setSearchField(&field);
        return app;
    }

    void TearDown() override
    {
        platform->transcriptions.releaseAll();
        AppModelFixture::TearDown();
    }

    bool hasRecordings() const
    {
        std::error_code error;
        return !std::filesystem::is_empty(data / "dictation", error) && !error;
    }

    FakeWindows windows;
    FakeSearchField field;
};

TEST_F(AppModelDictationTest, removesDictationRecordingsAnEarlierRunLeftBehind)
{
    std::filesystem::create_directories(data / "dictation" / "2026-03-07");
    std::ofstream(data / "dictation" / "2026-03-07" / "090503.m4a") << "audio";
    startRecording();
    EXPECT_FALSE(std::filesystem::exists(data / "dictation"));
}

TEST_F(AppModelDictationTest, convertsVoiceNotesLeftFromEarlierRunsIntoNotes)
{
    DataDirectory::prepare(data);
    {
        auto database = AppDatabase::open(data, {});
        std::filesystem::create_directories(data / "voice" / "2026-03-07");
        std::ofstream(data / "voice" / "2026-03-07" / "090503.m4a") << "audio";
        const Instant at = instantFromEpochSeconds(1772874303);
        VoiceNoteStore(database).insert(at, at + Seconds(5.0), "voice/2026-03-07/090503.m4a", "de_DE", TimeZone::fixed(0));
    }
    std::vector<std::string> asked;
    platform->transcribe = [&](const std::filesystem::path& file, const std::string& locale) {
        asked.push_back(file.filename().string() + " " + locale);
        return std::string("Call the garage");
    };
    AppModel& app = startRecording();
    ASSERT_TRUE(settleUntil([&] { return !queryRows(*app.database(), "SELECT body FROM notes").empty(); }));
    EXPECT_THAT(asked, ElementsAre("090503.m4a de_DE"));
    EXPECT_THAT(queryRows(*app.database(), "SELECT title, body FROM notes"), ElementsAre(Row{"", "Call the garage"}));
    EXPECT_THAT(queryRows(*app.database(), "SELECT id FROM voice_notes"), IsEmpty());
    // The audio goes after the note's commit.
    EXPECT_TRUE(settleUntil([&] { return !std::filesystem::exists(data / "voice"); }));
}

TEST_F(AppModelDictationTest, theMenuSpeaksANoteAndStopsItKeepingTheText)
{
    AppModel& app = startRecording();
    app.perform(MenuContent::Action::speakNote);
    ASSERT_TRUE(app.isDictating());
    EXPECT_EQ(app.menuBarSymbol(), "mic.fill");
    EXPECT_THAT(app.menuItems(), Contains(testing::Field(&MenuContent::Item::text, "Stop Dictation")));
    EXPECT_THAT(app.workLostByRestart(), ElementsAre("The dictation. Its text is not kept."));

    app.perform(MenuContent::Action::speakNote);
    EXPECT_FALSE(app.isDictating());
    auto spoken = windows.opened.back();
    EXPECT_TRUE(spoken->fakeEditor->finishing);
    platform->transcriptions.scripts.back()->finishWith("Call the garage");
    ASSERT_TRUE(settleUntil([&] { return !spoken->fakeEditor->dictation(); }));
    EXPECT_EQ(spoken->fakeEditor->text, "Call the garage");
    EXPECT_FALSE(spoken->closed); // stopped from the menu: the note stays
}

TEST_F(AppModelDictationTest, aSpokenNoteFinishedFromTheHotKeyReturnsToTheWindowInFront)
{
    showWindow(5, "Editor", "draft.txt");
    platform->desktop.windows.activate(5);
    AppModel& app = startRecording();
    ASSERT_TRUE(settleUntil([&] { return platform->desktop.windows.titleReads() > 0; }));
    windows.previousApp = 5; // the note window's own memory of it
    app.speakNote();
    app.stopDictation(true, true);
    platform->transcriptions.scripts.back()->finishWith("Call the garage");
    ASSERT_TRUE(settleUntil([&] { return !platform->desktop.activated.empty(); }));
    EXPECT_THAT(platform->desktop.activated, ElementsAre(5u));
    EXPECT_TRUE(windows.opened.back()->closed);
}

TEST_F(AppModelDictationTest, theVoiceHotKeySpeaksANoteAndPressedAgainFinishesItAndGoesBack)
{
    showWindow(5, "Editor", "draft.txt");
    platform->desktop.windows.activate(5);
    AppModel& app = startRecording();
    ASSERT_TRUE(settleUntil([&] { return platform->desktop.windows.titleReads() > 0; }));
    windows.previousApp = 5;
    app.voiceNoteHotkey();
    ASSERT_TRUE(app.isDictating());
    ASSERT_EQ(windows.opened.size(), 1u);

    app.voiceNoteHotkey();
    EXPECT_FALSE(app.isDictating());
    EXPECT_TRUE(windows.opened.back()->fakeEditor->finishing);
    platform->transcriptions.scripts.back()->finishWith("Call the garage");
    ASSERT_TRUE(settleUntil([&] { return !platform->desktop.activated.empty(); }));
    EXPECT_EQ(windows.opened.back()->fakeEditor->text, "Call the garage");
    EXPECT_TRUE(windows.opened.back()->closed);
    EXPECT_THAT(platform->desktop.activated, ElementsAre(5u));
    EXPECT_EQ(windows.opened.size(), 1u);
}

TEST_F(AppModelDictationTest, aCancelledBlankSpokenNoteWithNoWindowToReturnToFocusesTheFrontWindowOfAnotherProcess)
{
    AppModel& app = startRecording();
    platform->desktop.windows.setOnScreenWindows({
        WindowInfo{9, static_cast<std::int32_t>(::getpid()), 0, {}, 1},
        WindowInfo{11, 4242, 1, {}, 1}, // a dock or a menu
        WindowInfo{12, 4242, 0, {}, 1},
    });
    app.speakNote();
    app.dictations().cancelDictation();
    EXPECT_TRUE(windows.opened.back()->closed);
    EXPECT_THAT(platform->desktop.activated, ElementsAre(12u));
}

TEST_F(AppModelDictationTest, theWayOutCancelsARunningDictationAndDeletesItsRecording)
{
    AppModel& app = startRecording();
    app.speakNote();
    ASSERT_TRUE(hasRecordings());
    app.shutDown();
    EXPECT_FALSE(app.isDictating());
    EXPECT_FALSE(hasRecordings());
    EXPECT_THAT(platform->transcriptions.scripts.back()->calls(), ElementsAre("start", "cancel"));
}

TEST_F(AppModelDictationTest, closingAllWindowsCancelsANoteDictationAndDeletesItsRecording)
{
    AppModel& app = startRecording();
    app.speakNote();
    ASSERT_TRUE(app.isDictating());
    app.closeAllWindows();
    EXPECT_FALSE(app.isDictating());
    EXPECT_FALSE(hasRecordings());
}

TEST_F(AppModelDictationTest, closingAllWindowsDiscardsASearchDictation)
{
    AppModel& app = startRecording();
    field.searchText = "typed";
    app.toggleSearchDictation();
    EXPECT_THAT(app.workLostByRestart(), ElementsAre("The dictation in the search field."));
    app.closeAllWindows();
    EXPECT_EQ(field.model, nullptr);
    EXPECT_EQ(field.searchText, "typed");
    EXPECT_FALSE(hasRecordings());
}

TEST_F(AppModelDictationTest, aMicrophoneThatCannotRecordFlashesTheWarningForTwoSeconds)
{
    AppModel& app = startRecording();
    platform->fakeMicrophone.refuses = true;
    app.toggleSearchDictation();
    EXPECT_EQ(app.iconFlash(), MenuContent::IconFlash::warning);
    EXPECT_EQ(app.menuBarSymbol(), "exclamationmark.triangle.fill");
    platform->loop.advance(1.9);
    EXPECT_EQ(app.iconFlash(), MenuContent::IconFlash::warning);
    platform->loop.advance(0.1);
    EXPECT_EQ(app.iconFlash(), std::nullopt);
}

TEST_F(AppModelDictationTest, aNewerFlashIsNotClearedByTheOlderOnesTimer)
{
    AppModel& app = startRecording();
    app.flash(MenuContent::IconFlash::warning, Seconds(2.0));
    platform->loop.advance(1.5);
    app.flash(MenuContent::IconFlash::star, Seconds(2.0));
    platform->loop.advance(1.0);
    EXPECT_EQ(app.iconFlash(), MenuContent::IconFlash::star);
    platform->loop.advance(1.0);
    EXPECT_EQ(app.iconFlash(), std::nullopt);
}


// The same dictations through the app model's own connection to the overview: the overview model is
// the field, so what it shows is what the user sees.
class AppModelSearchDictationTest : public AppModelDictationTest {
protected:
    OverviewModel& startWithOverview() { return startWithWindows().overview(); }

    // Return in the field while `script`'s dictation runs; it finishes with `spoken`, and the overview
    // ends up searching for `searched`.
    void submitAndSearch(OverviewModel& overview, TranscriptionScript& script, const std::string& spoken,
                         const std::string& searched)
    {
        overview.searchFieldSubmitted();
        script.finishWith(spoken);
        ASSERT_TRUE(settleUntil([&] { return overview.searchDictation() == nullptr; }));
        EXPECT_EQ(overview.searchText(), searched);
        ASSERT_TRUE(overview.isSearching());
        EXPECT_EQ(overview.search()->input, searched);
    }

    std::size_t recordingCount() const
    {
        std::error_code error;
        std::size_t count = 0;
        for (auto it = std::filesystem::recursive_directory_iterator(data / "dictation", error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            count += it->is_regular_file() ? 1 : 0;
        return count;
    }
};

TEST_F(AppModelSearchDictationTest, returnInTheFieldSearchesForTheSpokenWords)
{
    OverviewModel& overview = startWithOverview();
    overview.setSearchText("typed");
    overview.searchFieldDictate();
    ASSERT_NE(overview.searchDictation(), nullptr);
    const auto script = platform->transcriptions.scripts.back();
    script->update(script->locale, {"spoken", " words"});
    EXPECT_TRUE(settleUntil([&] { return overview.searchFieldText() == "spoken words"; }));
    EXPECT_EQ(overview.searchText(), "typed");

    submitAndSearch(overview, *script, " spoken words \n", "spoken words");
}

TEST_F(AppModelSearchDictationTest, escapeInTheFieldGivesTheTypedTextBackAndKeepsTheShownSearch)
{
    OverviewModel& overview = startWithOverview();
    overview.setSearchText("typed");
    overview.runSearch();
    ASSERT_TRUE(overview.isSearching());
    overview.searchFieldDictate();
    const auto script = platform->transcriptions.scripts.back();
    script->update(script->locale, {"noise", ""});
    ASSERT_TRUE(settleUntil([&] { return overview.searchFieldText() == "noise"; }));

    overview.searchFieldEscaped();
    EXPECT_EQ(overview.searchDictation(), nullptr);
    EXPECT_EQ(overview.searchFieldText(), "typed");
    EXPECT_TRUE(overview.isSearching());
    EXPECT_FALSE(hasRecordings());

    overview.searchFieldEscaped();
    EXPECT_FALSE(overview.isSearching());
}

TEST_F(AppModelSearchDictationTest, aLateFinishOfAnOlderDictationLeavesTheNewerOneInTheOverviewAlone)
{
    OverviewModel& overview = startWithOverview();
    overview.setSearchText("typed");
    overview.searchFieldDictate();
    const auto first = platform->transcriptions.scripts.back();
    overview.searchFieldSubmitted(); // waits for the first one's final text

    overview.setSearchText("typed again");
    model->startSearchDictation();
    const auto second = platform->transcriptions.scripts.back();
    ASSERT_NE(first, second);
    const VoiceRecordingModel* shown = overview.searchDictation();
    ASSERT_NE(shown, nullptr);
    const int focusToken = overview.searchFocusToken();

    first->finishWith("first words");
    ASSERT_TRUE(settleUntil([&] { return recordingCount() == 1; })); // the first one's end has run
    EXPECT_EQ(overview.searchDictation(), shown);
    EXPECT_EQ(overview.searchFieldText(), "typed again");
    EXPECT_EQ(overview.searchText(), "typed again");
    EXPECT_EQ(overview.searchFocusToken(), focusToken);
    EXPECT_FALSE(overview.isSearching());

    second->update(second->locale, {"second words", ""});
    submitAndSearch(overview, *second, "second words", "second words");
}

} // namespace
