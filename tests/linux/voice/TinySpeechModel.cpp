#include "tests/linux/voice/TinySpeechModel.h"

#include <cmath>
#include <numbers>

namespace quillmere::test {

SpeechModelFiles TinySpeechModel::files()
{
    const std::filesystem::path folder = std::filesystem::path(QUILLMERE_TEST_DATA_DIR) / "speech" / "tiny-tone";
    SpeechModelFiles files;
    files.kind = SpeechModelFiles::Kind::toneCtc;
    files.model = folder / "model.onnx";
    files.tokens = folder / "tokens.txt";
    files.sampleRate = 8000;
    files.featureDim = 80;
    return files;
}

std::vector<float> TinySpeechModel::bursts(std::initializer_list<double> seconds)
{
    std::vector<float> samples;
    bool loud = true;
    for (double length : seconds) {
        const auto count = static_cast<std::size_t>(length * 16000);
        for (std::size_t i = 0; i < count; ++i) {
            const double phase = 2 * std::numbers::pi * 440 * static_cast<double>(samples.size()) / 16000;
            samples.push_back(loud ? static_cast<float>(0.5 * std::sin(phase)) : 0.0f);
        }
        loud = !loud;
    }
    return samples;
}

} // namespace quillmere::test
