#include "tests/linux/voice/TinySpeechModel.h"

#include "core/base/Sha256.h"

#include <cmath>
#include <fstream>
#include <iterator>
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

SpeechModel TinySpeechModel::catalogueEntry(const std::string& locale, const std::string& name, const std::string& base)
{
    const auto tiny = files();
    SpeechModel model{locale, name, SpeechModelFiles::Kind::toneCtc, tiny.sampleRate, tiny.featureDim, {}};
    const std::pair<SpeechModelFile::Role, std::filesystem::path> parts[] = {
        {SpeechModelFile::Role::model, tiny.model},
        {SpeechModelFile::Role::tokens, tiny.tokens},
    };
    for (const auto& [role, path] : parts) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        model.files.push_back({role, base + name + "/" + path.filename().string(), bytes.size(), hexDigits(sha256(bytes))});
    }
    return model;
}

void TinySpeechModel::install(const std::filesystem::path& modelsFolder, const std::string& name)
{
    const auto tiny = files();
    std::filesystem::create_directories(modelsFolder / name);
    std::filesystem::copy_file(tiny.model, modelsFolder / name / tiny.model.filename());
    std::filesystem::copy_file(tiny.tokens, modelsFolder / name / tiny.tokens.filename());
}

} // namespace quillmere::test
