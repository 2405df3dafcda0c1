#pragma once

#include "core/platform/SpeechModelFiles.h"

#include <memory>
#include <span>
#include <string>

namespace quillmere {

// One utterance-by-utterance decoding of one audio stream. Not thread-safe: one thread at a time.
class SpeechStream {
public:
    // Every stream takes 32-bit float samples in [-1, 1], one channel, at this rate.
    static constexpr int sampleRate = 16000;

    virtual ~SpeechStream() = default;

    virtual void accept(std::span<const float> samples) = 0;
    // No more audio follows: what is buffered can be decoded to its end.
    virtual void inputFinished() = 0;
    // Decodes everything that is ready.
    virtual void decode() = 0;
    // The text of the current utterance so far.
    virtual std::string text() = 0;
    // Whether the current utterance has ended (a long enough pause after speech).
    virtual bool isEndpoint() = 0;
    // Starts the next utterance; its text starts empty.
    virtual void reset() = 0;
};

// A loaded model; thread-safe, shared by any number of streams.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;
    virtual std::unique_ptr<SpeechStream> createStream() = 0;
};

// The on-device recogniser of the system.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;

    // Loads a model from files that were verified before; nothing when the recogniser is not on this
    // machine or refuses the files (the reason goes to the log). Any thread.
    virtual std::shared_ptr<SpeechRecognizer> load(const SpeechModelFiles& files) = 0;
};

} // namespace quillmere
