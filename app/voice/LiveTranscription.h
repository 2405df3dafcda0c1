#pragma once

#include "core/voice/LiveTranscript.h"
#include "core/voice/TranscriberPhase.h"

#include <functional>
#include <string>

namespace quillmere {

// The live transcription of one recording, as a dictation drives it: the voice engine's transcriber in
// the application. Its handlers may run on any thread.
class LiveTranscription {
public:
    using UpdateHandler = std::function<void(const std::string& locale, const LiveTranscript& transcript)>;
    using PhaseHandler = std::function<void(const TranscriberPhase& phase)>;

    virtual ~LiveTranscription() = default;

    // The next three return at once; the work goes on elsewhere.
    virtual void start() = 0;
    // Transcribes the whole recording again in the new language.
    virtual void switchLocale(const std::string& locale) = 0;
    // Ends the transcription; its late results and errors are void.
    virtual void cancel() = 0;
    // Waits, for a bounded time, until the rest of the closed recording is transcribed and returns the
    // settled text; fails with the reason. Never called on the main thread.
    virtual std::string finish() = 0;
};

} // namespace quillmere
