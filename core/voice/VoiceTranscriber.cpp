#include "core/voice/VoiceTranscriber.h"

#include "core/voice/AudioFileReader.h"
#include "core/voice/SpeechModels.h"
#include "core/voice/VoiceError.h"
#include "core/voice/VoiceRecording.h"

namespace quillmere {

namespace {

// Makes sure the locale's model is installed, reporting a download through `onProgress`, and loads it.
std::shared_ptr<SpeechRecognizer> prepare(SpeechModels& models, const std::string& locale, const std::function<void()>& onDownload,
                                          const SpeechModels::Progress& onProgress)
{
    const auto status = models.status(locale);
    if (status.kind == SpeechModelStatus::Kind::unsupported)
        throw VoiceError::modelUnavailable(locale);
    if (status.kind != SpeechModelStatus::Kind::installed) {
        if (onDownload)
            onDownload();
        models.download(locale, onProgress);
    }
    auto recognizer = models.recognizer(locale);
    if (!recognizer)
        throw VoiceError::modelUnavailable(locale);
    return recognizer;
}

} // namespace

VoiceTranscriber::VoiceTranscriber(std::shared_ptr<VoiceRecording> recording, std::string locale, SpeechModels& models,
                                   UpdateHandler onUpdate, PhaseHandler onPhase)
    : m_recording(std::move(recording))
    , m_models(models)
    , m_onUpdate(std::move(onUpdate))
    , m_onPhase(std::move(onPhase))
    , m_locale(std::move(locale))
{
}

VoiceTranscriber::~VoiceTranscriber()
{
    cancel();
    std::vector<std::jthread> retired;
    {
        std::lock_guard lock(m_mutex);
        retired.swap(m_retired);
    }
    // jthread's destructor requests stop and joins.
}

std::string VoiceTranscriber::locale() const
{
    std::lock_guard lock(m_mutex);
    return m_locale;
}

LiveTranscript VoiceTranscriber::transcript() const
{
    std::lock_guard lock(m_mutex);
    return m_transcript;
}

void VoiceTranscriber::start()
{
    beginSession();
}

void VoiceTranscriber::switchLocale(const std::string& locale)
{
    cancel();
    {
        std::lock_guard lock(m_mutex);
        m_locale = locale;
    }
    beginSession();
}

void VoiceTranscriber::beginSession()
{
    std::lock_guard lock(m_mutex);
    m_transcript = {};
    m_failure = nullptr;
    auto prepared = std::make_shared<std::promise<void>>();
    auto ended = std::make_shared<std::promise<void>>();
    m_sessionPrepared = prepared->get_future().share();
    m_sessionEnded = ended->get_future().share();
    m_session = std::jthread([this, prepared, ended, locale = m_locale, generation = m_generation](std::stop_token stop) {
        runSession(stop, locale, generation, *prepared);
        ended->set_value();
    });
}

std::string VoiceTranscriber::finish(Seconds limit)
{
    std::shared_future<void> prepared;
    std::shared_future<void> ended;
    {
        std::lock_guard lock(m_mutex);
        if (m_session.joinable()) {
            prepared = m_sessionPrepared;
            ended = m_sessionEnded;
        }
    }
    // A download is bounded by its own stall limits; the recording waits for it.
    if (prepared.valid())
        prepared.wait();
    if (ended.valid() && ended.wait_for(limit) != std::future_status::ready) {
        cancel();
        throw VoiceError::finishTimedOut();
    }
    std::jthread session;
    {
        std::lock_guard lock(m_mutex);
        session.swap(m_session);
    }
    if (session.joinable())
        session.join();
    std::lock_guard lock(m_mutex);
    if (m_failure)
        std::rethrow_exception(m_failure);
    return m_transcript.finalText;
}

void VoiceTranscriber::cancel()
{
    std::lock_guard lock(m_mutex);
    ++m_generation;
    m_failure = nullptr;
    if (m_session.joinable()) {
        m_session.request_stop();
        m_retired.push_back(std::move(m_session));
    }
}

void VoiceTranscriber::fail(long generation, std::exception_ptr error, bool reportPhase)
{
    std::lock_guard lock(m_mutex);
    if (generation != m_generation)
        return;
    m_failure = error;
    if (!reportPhase || !m_onPhase)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        m_onPhase(TranscriberPhase::unavailable(e.what()));
    }
}

void VoiceTranscriber::runSession(std::stop_token stop, std::string locale, long generation, std::promise<void>& prepared)
{
    std::shared_ptr<SpeechRecognizer> recognizer;
    try {
        recognizer = prepare(
            m_models, locale, [this] { if (m_onPhase) m_onPhase(TranscriberPhase::downloading()); },
            [this](double fraction) { if (m_onPhase) m_onPhase(TranscriberPhase::downloading(fraction)); });
    } catch (...) {
        fail(generation, std::current_exception(), true);
        prepared.set_value();
        return;
    }
    prepared.set_value();
    std::unique_ptr<SpeechStream> speech;
    std::shared_ptr<AudioBlockStream> audio;
    {
        std::lock_guard lock(m_mutex);
        if (generation != m_generation)
            return;
        try {
            speech = recognizer->createStream();
        } catch (const std::exception& error) {
            m_failure = std::current_exception();
            if (m_onPhase)
                m_onPhase(TranscriberPhase::unavailable(error.what()));
            return;
        }
        if (m_onPhase)
            m_onPhase(TranscriberPhase::transcribing());
    }
    audio = m_recording->stream();

    // Hands the current utterance's text to the transcript: settled at an endpoint, else provisional.
    const auto deliver = [&](bool endpoint) {
        const auto text = speech->text();
        std::lock_guard lock(m_mutex);
        if (generation != m_generation)
            return;
        if (endpoint) {
            if (text.empty() && m_transcript.volatileText.empty())
                return;
            m_transcript.finalText = LiveTranscript::join(m_transcript.finalText, text);
            m_transcript.volatileText.clear();
        } else {
            if (text == m_transcript.volatileText)
                return;
            m_transcript.volatileText = text;
        }
        if (m_onUpdate)
            m_onUpdate(locale, m_transcript);
    };
    try {
        while (auto block = audio->next(stop)) {
            speech->accept(*block);
            speech->decode();
            const bool endpoint = speech->isEndpoint();
            deliver(endpoint);
            if (endpoint)
                speech->reset();
        }
        if (stop.stop_requested())
            return;
        // The recording has ended: decode the rest and settle it.
        speech->inputFinished();
        speech->decode();
        deliver(true);
    } catch (...) {
        fail(generation, std::current_exception(), false);
    }
}

std::string VoiceTranscriber::transcribe(const std::filesystem::path& file, const std::string& locale, SpeechModels& models)
{
    const auto samples = AudioFileReader::read(file);
    auto recognizer = prepare(models, locale, {}, {});
    auto speech = recognizer->createStream();
    std::string text;
    constexpr std::size_t block = AudioFileReader::sampleRate / 10;
    for (std::size_t at = 0; at < samples.size(); at += block) {
        speech->accept(std::span<const float>(samples).subspan(at, std::min(block, samples.size() - at)));
        speech->decode();
        if (speech->isEndpoint()) {
            text = LiveTranscript::join(text, speech->text());
            speech->reset();
        }
    }
    speech->inputFinished();
    speech->decode();
    return LiveTranscript::join(text, speech->text());
}

} // namespace quillmere
