#include "linux/speech/SherpaOnnxEngine.h"

#include "core/base/Log.h"
#include "linux/speech/SherpaOnnxConfig.h"
#include "linux/speech/SherpaOnnxLibrary.h"

#include <charconv>
#include <climits>
#include <fstream>
#include <sstream>
#include <vector>

namespace quillmere {

namespace {

class SherpaOnnxStream : public SpeechStream {
public:
    SherpaOnnxStream(std::shared_ptr<const SherpaOnnxLibrary> library, std::shared_ptr<const SherpaOnnxOnlineRecognizer> recognizer,
                     const SherpaOnnxOnlineStream* stream)
        : m_library(std::move(library))
        , m_recognizer(std::move(recognizer))
        , m_stream(stream)
    {
    }
    ~SherpaOnnxStream() override { m_library->destroyStream(m_stream); }

    void accept(std::span<const float> samples) override
    {
        // The library takes an int32 count: hand over very long spans in parts.
        while (!samples.empty()) {
            const auto count = std::min<std::size_t>(samples.size(), INT32_MAX / 2);
            m_library->acceptWaveform(m_stream, sampleRate, samples.data(), static_cast<int32_t>(count));
            samples = samples.subspan(count);
        }
    }
    void inputFinished() override
    {
        // A streaming model decodes whole chunks only: trailing silence carries the last words through.
        const std::vector<float> silence(sampleRate / 2, 0.0f);
        accept(silence);
        m_library->inputFinished(m_stream);
    }
    void decode() override
    {
        while (m_library->isReady(m_recognizer.get(), m_stream))
            m_library->decode(m_recognizer.get(), m_stream);
    }
    std::string text() override
    {
        const auto* result = m_library->result(m_recognizer.get(), m_stream);
        if (!result)
            return {};
        std::string text = result->text ? result->text : "";
        m_library->destroyResult(result);
        return text;
    }
    bool isEndpoint() override { return m_library->isEndpoint(m_recognizer.get(), m_stream) != 0; }
    void reset() override { m_library->reset(m_recognizer.get(), m_stream); }

private:
    std::shared_ptr<const SherpaOnnxLibrary> m_library;
    std::shared_ptr<const SherpaOnnxOnlineRecognizer> m_recognizer;
    const SherpaOnnxOnlineStream* m_stream;
};

class SherpaOnnxRecognizer : public SpeechRecognizer {
public:
    SherpaOnnxRecognizer(std::shared_ptr<const SherpaOnnxLibrary> library, const SherpaOnnxOnlineRecognizer* recognizer)
        : m_library(library)
        , m_recognizer(recognizer, [library](const SherpaOnnxOnlineRecognizer* handle) { library->destroyRecognizer(handle); })
    {
    }

    std::unique_ptr<SpeechStream> createStream() override
    {
        const auto* stream = m_library->createStream(m_recognizer.get());
        if (!stream)
            throw std::runtime_error("The speech recogniser could not open a stream");
        return std::make_unique<SherpaOnnxStream>(m_library, m_recognizer, stream);
    }

private:
    std::shared_ptr<const SherpaOnnxLibrary> m_library;
    // Streams share it, so a stream outliving this object keeps the recogniser alive.
    std::shared_ptr<const SherpaOnnxOnlineRecognizer> m_recognizer;
};

bool isNumber(std::string_view text)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

SherpaOnnxEngine::SherpaOnnxEngine(std::vector<std::filesystem::path> libraryLocations)
    : m_locations(std::move(libraryLocations))
{
}

SherpaOnnxEngine::SherpaOnnxEngine()
    : SherpaOnnxEngine(SherpaOnnxLibrary::defaultLocations())
{
}

std::shared_ptr<SpeechRecognizer> SherpaOnnxEngine::load(const SpeechModelFiles& files)
{
    auto library = this->library();
    if (!library)
        return nullptr;
    const bool ctc = files.kind == SpeechModelFiles::Kind::toneCtc;
    if (!isReadableTokenList(files.tokens, ctc)) {
        Log::failure("loading a speech model", "unreadable token list " + files.tokens.string());
        return nullptr;
    }
    const SherpaOnnxConfig config(files);
    // The library reports its own reason on standard error and answers with nothing.
    const auto* recognizer = library->createRecognizer(&config.get());
    if (!recognizer) {
        Log::failure("loading a speech model", "the recogniser refused " + files.tokens.parent_path().string());
        return nullptr;
    }
    return std::make_shared<SherpaOnnxRecognizer>(library, recognizer);
}

bool SherpaOnnxEngine::isReadableTokenList(const std::filesystem::path& tokens, bool needsBlank)
{
    std::ifstream in(tokens, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    bool hasBlank = false;
    std::size_t symbols = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> parts;
        for (std::string part; fields >> part;)
            parts.push_back(part);
        if (parts.empty())
            continue;
        if (parts.size() > 2 || !isNumber(parts.back()))
            return false;
        if (parts.size() == 2 && (parts[0] == "<blk>" || parts[0] == "<eps>" || parts[0] == "<blank>"))
            hasBlank = true;
        ++symbols;
    }
    return symbols > 0 && (hasBlank || !needsBlank);
}

std::shared_ptr<const SherpaOnnxLibrary> SherpaOnnxEngine::library()
{
    std::lock_guard lock(m_mutex);
    if (!m_opened) {
        m_library = SherpaOnnxLibrary::open(m_locations);
        m_opened = true;
    }
    return m_library;
}

} // namespace quillmere
