#include "linux/speech/SherpaOnnxConfig.h"
#include "linux/speech/SherpaOnnxEngine.h"
#include "linux/speech/SherpaOnnxLibrary.h"
#include "tests/linux/voice/TinySpeechModel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace quillmere {
namespace {

using test::TinySpeechModel;
using ::testing::HasSubstr;

// Runs `work` with standard error going to a file and returns what was written there.
template <typename Work>
std::string standardErrorOf(const std::filesystem::path& file, Work work)
{
    std::fflush(stderr);
    const int saved = dup(2);
    FILE* sink = std::fopen(file.c_str(), "w");
    dup2(fileno(sink), 2);
    work();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(sink);
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SherpaOnnxEngineTest : public test::Sandbox {
protected:
    std::shared_ptr<const SherpaOnnxLibrary> library()
    {
        auto library = SherpaOnnxLibrary::open(SherpaOnnxLibrary::defaultLocations());
        if (!library)
            ADD_FAILURE() << "scripts/install-deps puts the speech recogniser into third_party/sherpa-onnx";
        return library;
    }

    // The configuration as the library parsed it, printed by its debug mode.
    std::string echoOf(const SpeechModelFiles& files)
    {
        auto library = this->library();
        if (!library)
            return {};
        const SherpaOnnxConfig config(files, true);
        return standardErrorOf(sandbox() / "stderr", [&] { library->destroyRecognizer(library->createRecognizer(&config.get())); });
    }
};

// Every value we write must come back from the library at its own place: a wrong offset or size in our
// declarations shows up as a default or a neighbour's value here.
TEST_F(SherpaOnnxEngineTest, libraryReadsBackEveryValueOfAToneModelConfiguration)
{
    const auto files = TinySpeechModel::files();
    const auto echo = echoOf(files);
    EXPECT_THAT(echo, HasSubstr("sampling_rate=8000, feature_dim=80,"));
    EXPECT_THAT(echo, HasSubstr("t_one_ctc=OnlineToneCtcModelConfig(model=\"" + files.model.string() + "\")"));
    EXPECT_THAT(echo, HasSubstr("transducer=OnlineTransducerModelConfig(encoder=\"\", decoder=\"\", joiner=\"\")"));
    EXPECT_THAT(echo, HasSubstr("provider=\"cpu\""));
    EXPECT_THAT(echo, HasSubstr("tokens=\"" + files.tokens.string() + "\", num_threads=2,"));
    EXPECT_THAT(echo, HasSubstr("debug=True"));
    EXPECT_THAT(echo, HasSubstr("rule1=EndpointRule(must_contain_nonsilence=False, min_trailing_silence=2, min_utterance_length=0)"));
    EXPECT_THAT(echo, HasSubstr("rule2=EndpointRule(must_contain_nonsilence=True, min_trailing_silence=0.8, min_utterance_length=0)"));
    EXPECT_THAT(echo, HasSubstr("rule3=EndpointRule(must_contain_nonsilence=False, min_trailing_silence=0, min_utterance_length=25)"));
    EXPECT_THAT(echo, HasSubstr("enable_endpoint=True, max_active_paths=4,"));
    EXPECT_THAT(echo, HasSubstr("hotwords_file=\"\", decoding_method=\"greedy_search\", blank_penalty=0,"));
    EXPECT_THAT(echo, HasSubstr("rule_fsts=\"\", rule_fars=\"\""));
}

TEST_F(SherpaOnnxEngineTest, libraryReadsBackTheThreeFilesOfATransducerConfiguration)
{
    SpeechModelFiles files;
    files.kind = SpeechModelFiles::Kind::transducer;
    files.encoder = sandbox() / "encoder.onnx";
    files.decoder = sandbox() / "decoder.onnx";
    files.joiner = sandbox() / "joiner.onnx";
    files.tokens = sandbox() / "tokens.txt";
    files.sampleRate = 16000;
    files.featureDim = 80;
    const auto echo = echoOf(files);
    EXPECT_THAT(echo, HasSubstr("sampling_rate=16000, feature_dim=80,"));
    EXPECT_THAT(echo, HasSubstr("transducer=OnlineTransducerModelConfig(encoder=\"" + files.encoder.string() + "\", decoder=\""
                                + files.decoder.string() + "\", joiner=\"" + files.joiner.string() + "\")"));
    EXPECT_THAT(echo, HasSubstr("t_one_ctc=OnlineToneCtcModelConfig(model=\"\")"));
}

TEST_F(SherpaOnnxEngineTest, recognisesEachToneBurstOfTheTinyModelAsOneWord)
{
    SherpaOnnxEngine engine;
    auto recognizer = engine.load(TinySpeechModel::files());
    ASSERT_NE(recognizer, nullptr);
    auto stream = recognizer->createStream();
    stream->accept(TinySpeechModel::bursts({0.4, 0.2, 0.4}));
    stream->inputFinished();
    stream->decode();
    EXPECT_EQ(stream->text(), "la la");
}

TEST_F(SherpaOnnxEngineTest, loadsNothingWithoutTheLibrary)
{
    test::LogCapture log;
    SherpaOnnxEngine engine({sandbox() / SherpaOnnxLibrary::fileName});
    EXPECT_EQ(engine.load(TinySpeechModel::files()), nullptr);
    EXPECT_THAT(log.lines(), ::testing::Contains(::testing::StartsWith("Quillmere: loading the speech recogniser failed: ")));
}

TEST_F(SherpaOnnxEngineTest, loadsNothingFromAModelTheLibraryRefuses)
{
    auto files = TinySpeechModel::files();
    files.model = sandbox() / "missing.onnx";
    SherpaOnnxEngine engine;
    EXPECT_EQ(engine.load(files), nullptr);
}

// The library ends the whole process on these lists, so the engine must refuse them first.
TEST_F(SherpaOnnxEngineTest, acceptsOnlyTokenListsTheLibraryReadsSafely)
{
    struct Case {
        std::string text;
        bool needsBlank;
        bool readable;
    };
    const Case cases[] = {
        {"<blk> 0\n▁la 1\n", true, true},
        {"<eps> 0\n▁la 1\n", true, true},
        {"▁la 0\n▁zz 1\n", true, false},
        {"▁la 0\n▁zz 1\n", false, true},
        {"<blk> 0\n 5\n", true, true},
        {"<blk> 0\n▁la one\n", true, false},
        {"<blk> 0\na b 2\n", true, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        const auto path = sandbox() / "tokens.txt";
        std::ofstream(path) << c.text;
        EXPECT_EQ(SherpaOnnxEngine::isReadableTokenList(path, c.needsBlank), c.readable) << c.text;
    }
    EXPECT_FALSE(SherpaOnnxEngine::isReadableTokenList(sandbox() / "none.txt", false));
}

} // namespace
} // namespace quillmere
