#include "app/voice/VoiceRecordingModel.h"
#include "core/voice/VoiceError.h"
#include "tests/app/voice/DictationTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillmere::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class SearchDictationTest : public DictationTest {
protected:
    void SetUp() override
    {
        DictationTest::SetUp();
        field.searchText = "typed";
    }

    bool ended() { return settle([&] { return field.model == nullptr; }); }
};

TEST_F(SearchDictationTest, theMicrophoneButtonStartsADictationTheFieldShows)
{
    dictations->toggleSearchDictation();
    ASSERT_TRUE(dictations->isSearchDictating());
    ASSERT_NE(field.model, nullptr);
    EXPECT_EQ(field.textBefore, "typed");
    EXPECT_EQ(script()->locale, "en_US");
    EXPECT_THAT(script()->calls(), ElementsAre("start"));
    EXPECT_EQ(recordings().size(), 1u);

    script()->update("en_US", {"meeting", " notes"});
    loop.runPending();
    EXPECT_EQ(field.model->transcript(), (LiveTranscript{"meeting", " notes"}));
    // The search field's dictation has no level meter.
    microphone.speak(std::vector<float>(1600, 0.5f));
    loop.advance(1.0);
    EXPECT_EQ(field.model->level(), 0.0f);
}

struct EndCase {
    const char* name;
    bool submit;
    std::string finalText;
    std::string searchText;
    std::vector<std::string> searches;
};

class EndingKeepingTheText : public SearchDictationTest, public testing::WithParamInterface<EndCase> {};

TEST_P(EndingKeepingTheText, putsTheTrimmedFinalTextInTheFieldAndSearchesOnlyWhenAskedAndSomethingCame)
{
    const EndCase& c = GetParam();
    dictations->startSearchDictation();
    dictations->stopSearchDictation(true, c.submit);
    EXPECT_FALSE(dictations->isSearchDictating());
    EXPECT_FALSE(microphone.isRecording());
    EXPECT_NE(field.model, nullptr); // the field keeps showing the live text until the final text
    script()->finishWith(c.finalText);
    ASSERT_TRUE(ended());
    EXPECT_EQ(field.searchText, c.searchText);
    EXPECT_EQ(field.searches, c.searches);
    EXPECT_EQ(field.focusToken, 1);
    EXPECT_THAT(recordings(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndingKeepingTheText,
    testing::Values(EndCase{"microphoneButton", false, " budget review\n", "budget review", {}},
                    EndCase{"returnKey", true, " budget review\n", "budget review", {"budget review"}},
                    EndCase{"returnWithNothingRecognised", true, " \n ", "typed", {}},
                    EndCase{"unicodeWhiteSpaceAround", true, "\u00a0budget review\u2028", "budget review", {"budget review"}},
                    EndCase{"returnWithOnlyUnicodeWhiteSpace", true, "\u3000\u2029", "typed", {}}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(SearchDictationTest, escapeGivesTheEarlierTextBackAtOnceAndDeletesTheRecording)
{
    dictations->startSearchDictation();
    script()->update("en_US", {"", "budg"});
    loop.runPending();
    dictations->stopSearchDictation(false, false);
    EXPECT_EQ(field.model, nullptr);
    EXPECT_EQ(field.searchText, "typed");
    EXPECT_THAT(field.searches, IsEmpty());
    EXPECT_THAT(script()->calls(), ElementsAre("start", "cancel"));
    EXPECT_THAT(recordings(), IsEmpty());
}

TEST_F(SearchDictationTest, aFailedTranscriptionGivesTheEarlierTextBackQuietly)
{
    dictations->startSearchDictation();
    dictations->stopSearchDictation(true, true);
    script()->failWith(std::make_exception_ptr(VoiceError::modelUnavailable("en_US")));
    ASSERT_TRUE(ended());
    EXPECT_EQ(field.searchText, "typed");
    EXPECT_THAT(field.searches, IsEmpty());
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(SearchDictationTest, aLateFinishOfAnEarlierDictationLeavesTheNewerOneAlone)
{
    dictations->startSearchDictation();
    auto first = script();
    dictations->stopSearchDictation(true, true);

    // A second dictation starts while the first still waits for its final text.
    field.searchText = "typed again";
    dictations->startSearchDictation();
    ASSERT_TRUE(dictations->isSearchDictating());
    auto second = script();
    ASSERT_NE(first, second);
    const VoiceRecordingModel* shown = field.model.get();

    first->finishWith("first words");
    ASSERT_TRUE(settle([&] { return recordings().size() == 1; })); // the first one's audio is gone
    loop.runPending();
    EXPECT_EQ(field.model.get(), shown);
    EXPECT_EQ(field.textBefore, "typed again");
    EXPECT_THAT(field.searches, IsEmpty());
    EXPECT_EQ(field.focusToken, 0);

    second->update("en_US", {"second words", ""});
    loop.runPending();
    dictations->stopSearchDictation(true, true);
    second->finishWith("second words");
    ASSERT_TRUE(ended());
    EXPECT_EQ(field.searchText, "second words");
    EXPECT_THAT(field.searches, ElementsAre("second words"));
}

TEST_F(SearchDictationTest, theMicrophoneButtonDoesNothingWhileANoteIsDictated)
{
    auto editor = std::make_shared<FakeEditor>();
    dictations->requestDictation(editor, noteWindow(editor));
    dictations->toggleSearchDictation();
    EXPECT_FALSE(dictations->isSearchDictating());
    EXPECT_EQ(field.model, nullptr);
    EXPECT_EQ(transcriptions.scripts.size(), 1u);
}

TEST_F(SearchDictationTest, aRecordingThatCannotStartWarnsAndLeavesTheFieldAlone)
{
    microphone.refuses = true;
    dictations->toggleSearchDictation();
    EXPECT_FALSE(dictations->isSearchDictating());
    EXPECT_EQ(field.model, nullptr);
    EXPECT_EQ(field.searchText, "typed");
    EXPECT_EQ(warnings, 1);
    EXPECT_THAT(log.lines(), Contains("Quillmere: search dictation recording failed: No audio input available: no source to record from"));
}

} // namespace
} // namespace quillmere::test
