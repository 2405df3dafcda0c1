#pragma once

#include <filesystem>

namespace quillmere {

// The files of one installed streaming speech model, as the recogniser loads them.
struct SpeechModelFiles {
    enum class Kind {
        transducer, // encoder, decoder and joiner (the zipformer models of the catalogue)
        toneCtc,    // one CTC model with the T-one streaming interface (the tests' tiny model)
    };

    Kind kind = Kind::transducer;
    std::filesystem::path encoder;
    std::filesystem::path decoder;
    std::filesystem::path joiner;
    std::filesystem::path model;
    std::filesystem::path tokens;
    // The model's own feature settings, not the microphone's.
    int sampleRate = 16000;
    int featureDim = 80;
};

} // namespace quillmere
