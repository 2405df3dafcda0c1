#pragma once

#include "linux/speech/SherpaOnnxApi.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quillmere {

// sherpa-onnx's C library, loaded at run time so that a machine without it still starts (and has no
// speech models) instead of failing to load the program. Once opened it stays loaded for the process.
class SherpaOnnxLibrary {
public:
    static constexpr const char* fileName = "libsherpa-onnx-c-api.so";

    // Opens the first of the locations that holds the library with every function used; nothing when
    // none does (the reason goes to the log).
    static std::shared_ptr<const SherpaOnnxLibrary> open(const std::vector<std::filesystem::path>& locations);
    // Beside the running program (the application folder carries the library), then the build's copy.
    static std::vector<std::filesystem::path> defaultLocations();

    std::filesystem::path path;
    const SherpaOnnxOnlineRecognizer* (*createRecognizer)(const SherpaOnnxOnlineRecognizerConfig*);
    void (*destroyRecognizer)(const SherpaOnnxOnlineRecognizer*);
    const SherpaOnnxOnlineStream* (*createStream)(const SherpaOnnxOnlineRecognizer*);
    void (*destroyStream)(const SherpaOnnxOnlineStream*);
    void (*acceptWaveform)(const SherpaOnnxOnlineStream*, int32_t sampleRate, const float* samples, int32_t count);
    int32_t (*isReady)(const SherpaOnnxOnlineRecognizer*, const SherpaOnnxOnlineStream*);
    void (*decode)(const SherpaOnnxOnlineRecognizer*, const SherpaOnnxOnlineStream*);
    const SherpaOnnxOnlineRecognizerResult* (*result)(const SherpaOnnxOnlineRecognizer*, const SherpaOnnxOnlineStream*);
    void (*destroyResult)(const SherpaOnnxOnlineRecognizerResult*);
    int32_t (*isEndpoint)(const SherpaOnnxOnlineRecognizer*, const SherpaOnnxOnlineStream*);
    void (*reset)(const SherpaOnnxOnlineRecognizer*, const SherpaOnnxOnlineStream*);
    void (*inputFinished)(const SherpaOnnxOnlineStream*);
    const char* (*version)();
};

} // namespace quillmere
