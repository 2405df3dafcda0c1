#include "core/base/TimeZone.h"
#include "core/voice/VoiceFiles.h"
#include "core/voice/VoiceRecording.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quillmere {
namespace {

class VoiceRecordingTest : public test::Sandbox {
protected:
    std::shared_ptr<VoiceRecording> record(Instant at = instantFromEpochSeconds(1772874303), const TimeZone& zone = TimeZone::fixed(0))
    {
        return std::make_shared<VoiceRecording>(sandbox(), at, zone, VoiceFiles::folder);
    }

    static std::vector<float> drain(AudioBlockStream& stream)
    {
        std::vector<float> all;
        while (auto block = stream.tryNext())
            all.insert(all.end(), block->begin(), block->end());
        return all;
    }
};

TEST_F(VoiceRecordingTest, recordingsStartedInTheSameSecondGetNumberedNames)
{
    auto first = record();
    auto second = record();
    auto third = record();
    EXPECT_EQ(first->audioPath(), "voice/2026-03-07/090503.m4a");
    EXPECT_EQ(second->audioPath(), "voice/2026-03-07/090503-1.m4a");
    EXPECT_EQ(third->audioPath(), "voice/2026-03-07/090503-2.m4a");
}

TEST_F(VoiceRecordingTest, nameFollowsTheGivenTimeZone)
{
    EXPECT_EQ(record(instantFromEpochSeconds(1772874303), TimeZone::fixed(-10 * 3600))->audioPath(), "voice/2026-03-06/230503.m4a");
}

TEST_F(VoiceRecordingTest, aStreamAfterCloseReplaysEverythingAndEnds)
{
    auto recording = record();
    recording->accept(std::vector<float>(1600, 0.25f));
    recording->accept(std::vector<float>(800, 0.5f));
    recording->close();
    auto stream = recording->stream();
    EXPECT_EQ(drain(*stream).size(), 2400u);
    EXPECT_TRUE(stream->isFinished());
    EXPECT_DOUBLE_EQ(recording->duration(), 0.15);
}

TEST_F(VoiceRecordingTest, aSecondStreamEndsTheFirstAndGetsReplayThenLiveAudio)
{
    auto recording = record();
    recording->accept(std::vector<float>(100, 0.1f));
    auto first = recording->stream();
    auto second = recording->stream();
    EXPECT_TRUE(first->isFinished());
    recording->accept(std::vector<float>(50, 0.2f));
    EXPECT_EQ(drain(*first).size(), 100u);
    const auto heard = drain(*second);
    ASSERT_EQ(heard.size(), 150u);
    EXPECT_FLOAT_EQ(heard.front(), 0.1f);
    EXPECT_FLOAT_EQ(heard.back(), 0.2f);
    EXPECT_FALSE(second->isFinished());
}

TEST_F(VoiceRecordingTest, levelMapsLoudnessFromMinusFiftyDecibelsToFullScale)
{
    EXPECT_EQ(VoiceRecording::levelOf(std::vector<float>(160, 0.0f)), 0.0f);
    EXPECT_EQ(VoiceRecording::levelOf({}), 0.0f);
    std::vector<float> square(160);
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = i % 2 ? 1.0f : -1.0f;
    EXPECT_EQ(VoiceRecording::levelOf(square), 1.0f);
    EXPECT_NEAR(VoiceRecording::levelOf(std::vector<float>(160, 0.056234f)), 0.5f, 0.001f); // -25 dBFS
}

TEST_F(VoiceRecordingTest, audioAfterCloseChangesNothingNotEvenTheLevel)
{
    auto recording = record();
    recording->accept(std::vector<float>(160, 0.0f));
    recording->close();
    recording->close();
    recording->accept(std::vector<float>(160, 1.0f));
    EXPECT_EQ(recording->level(), 0.0f);
    EXPECT_DOUBLE_EQ(recording->duration(), 0.01);
}

TEST_F(VoiceRecordingTest, discardDeletesOnlyItsOwnFileAndAFolderItLeavesEmpty)
{
    auto kept = record();
    auto dropped = record();
    dropped->discard();
    EXPECT_FALSE(std::filesystem::exists(dropped->path()));
    EXPECT_TRUE(std::filesystem::exists(kept->path()));
    std::ofstream(kept->path().parent_path() / ".DS_Store") << "x";
    kept->discard();
    EXPECT_FALSE(std::filesystem::exists(kept->path().parent_path()));
    EXPECT_TRUE(std::filesystem::exists(sandbox() / "voice"));
}

TEST_F(VoiceRecordingTest, clearingDictationRemovesTheWholeFolder)
{
    auto recording = std::make_shared<VoiceRecording>(sandbox(), Instant(), TimeZone::fixed(0), VoiceFiles::dictationFolder);
    recording->close();
    VoiceFiles::clearDictation(sandbox());
    EXPECT_FALSE(std::filesystem::exists(sandbox() / "dictation"));
    VoiceFiles::clearDictation(sandbox());
}

} // namespace
} // namespace quillmere
