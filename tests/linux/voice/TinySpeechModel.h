#pragma once

#include "core/platform/SpeechModelFiles.h"
#include "core/voice/SpeechCatalogue.h"

#include <filesystem>
#include <string>

#include <initializer_list>
#include <vector>

namespace quillmere::test {

// The tiny streaming model in tests/data/speech/tiny-tone (made by tests/tools/make-tiny-speech-model):
// it hears the word "la" for every loud stretch of audio and nothing in silence.
struct TinySpeechModel {
    static SpeechModelFiles files();
    // 16 kHz samples: a 440 Hz tone at half of full scale and silence in turn, starting with the tone,
    // each stretch as long as the seconds given.
    static std::vector<float> bursts(std::initializer_list<double> seconds);
    // A catalogue entry for the tiny model, with the sizes and hashes of its files, served from `base`.
    static SpeechModel catalogueEntry(const std::string& locale, const std::string& name,
                                      const std::string& base = "https://127.0.0.1/");
    // Copies the model's files into `modelsFolder`/`name`, as a finished download leaves them.
    static void install(const std::filesystem::path& modelsFolder, const std::string& name);
};

} // namespace quillmere::test
