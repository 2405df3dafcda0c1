#pragma once

#include "core/platform/SpeechModelFiles.h"
#include "linux/speech/SherpaOnnxApi.h"

#include <string>

namespace quillmere {

// The recogniser configuration for one model, with the texts its pointers refer to. Not copyable: the
// struct points into this object.
class SherpaOnnxConfig {
public:
    // A pause this long ends an utterance even when nothing was recognised, and one this long after
    // speech ends it after speech; an utterance never runs longer than the third value (seconds).
    static constexpr float silenceWithoutSpeech = 2.0f;
    static constexpr float silenceAfterSpeech = 0.8f;
    static constexpr float longestUtterance = 25.0f;
    static constexpr int threads = 2;

    // With `debug` the library prints the configuration it parsed to standard error.
    explicit SherpaOnnxConfig(const SpeechModelFiles& files, bool debug = false);
    SherpaOnnxConfig(const SherpaOnnxConfig&) = delete;
    SherpaOnnxConfig& operator=(const SherpaOnnxConfig&) = delete;

    const SherpaOnnxOnlineRecognizerConfig& get() const { return m_config; }

private:
    std::string m_encoder;
    std::string m_decoder;
    std::string m_joiner;
    std::string m_model;
    std::string m_tokens;
    SherpaOnnxOnlineRecognizerConfig m_config;
};

} // namespace quillmere
