#pragma once

#include "core/base/Time.h"
#include "core/voice/LiveTranscript.h"
#include "core/voice/TranscriberPhase.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillmere {

class SpeechModels;
class VoiceRecording;

// Live transcription of one recording: the text grows while the user speaks (settled text and a
// provisional tail), and a switch of language transcribes the whole recording again from its first
// sample. Each session runs on a thread of its own and carries the generation it was started with; a
// session whose generation is no longer current touches nothing and reports nothing.
//
// The handlers are called on a session's thread while the transcriber's lock is held, so no handler
// of a cancelled session runs once `cancel()` has returned; a handler must not call back into the
// transcriber. Download progress is reported whatever the generation. `models` must outlive it.
class VoiceTranscriber {
public:
    using UpdateHandler = std::function<void(const std::string& locale, const LiveTranscript& transcript)>;
    using PhaseHandler = std::function<void(const TranscriberPhase& phase)>;

    // How long `finish()` lets the session decode the rest of the recording by default.
    static constexpr Seconds finishLimit{10.0};

    VoiceTranscriber(std::shared_ptr<VoiceRecording> recording, std::string locale, SpeechModels& models, UpdateHandler onUpdate,
                     PhaseHandler onPhase);
    // Cancels, then waits for every session thread (one still downloading a model included).
    ~VoiceTranscriber();
    VoiceTranscriber(const VoiceTranscriber&) = delete;
    VoiceTranscriber& operator=(const VoiceTranscriber&) = delete;

    std::string locale() const;
    LiveTranscript transcript() const;

    // Begins the first session.
    void start();
    // Ends the current session and begins one in the new locale over the whole recording.
    void switchLocale(const std::string& locale);
    // Waits until the session has transcribed the recording to its end (the recording must be closed,
    // or be closed meanwhile) and returns the settled text. Fails with the session's error (for example
    // VoiceError::modelUnavailable). After `cancel()`, the text as it stood then. A model still being
    // downloaded is awaited first, so a recording finished meanwhile is kept and transcribed once it is
    // ready. A recogniser that has not ended within `limit` of starting to run (or of this call, if it
    // already ran) is cancelled, keeping the text it had (`transcript()`), and finish fails with
    // VoiceError::finishTimedOut: a slow recogniser never holds the dictation open for longer.
    std::string finish(Seconds limit = finishLimit);
    // Ends the current session at once; its late results and errors are void.
    void cancel();

    // Transcribes a whole audio file (any format FFmpeg reads), downloading the locale's model first
    // when it is missing. Fails with AudioFileError before any model work when the file cannot be read,
    // VoiceError::modelUnavailable, or the download's error.
    static std::string transcribe(const std::filesystem::path& file, const std::string& locale, SpeechModels& models);

private:
    void beginSession();
    void runSession(std::stop_token stop, std::string locale, long generation, std::promise<void>& prepared);
    void fail(long generation, std::exception_ptr error, bool reportPhase);

    std::shared_ptr<VoiceRecording> m_recording;
    SpeechModels& m_models;
    UpdateHandler m_onUpdate;
    PhaseHandler m_onPhase;

    mutable std::mutex m_mutex;
    std::string m_locale;
    LiveTranscript m_transcript;
    long m_generation = 0;
    std::exception_ptr m_failure;
    std::jthread m_session;
    std::shared_future<void> m_sessionPrepared; // ready once m_session's model is loaded, or could not be
    std::shared_future<void> m_sessionEnded; // ready once m_session's work is over
    // Sessions cancelled while they still run (a download cannot be cut short); joined at destruction.
    std::vector<std::jthread> m_retired;
};

} // namespace quillmere
