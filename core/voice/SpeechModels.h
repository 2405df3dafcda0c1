#pragma once

#include "core/platform/SpeechEngine.h"
#include "core/voice/SpeechCatalogue.h"
#include "core/voice/SpeechModelStatus.h"

#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quillmere {

// The speech models on this machine: one folder per model under `folder`, holding the catalogue's files.
// A model is downloaded over https into a temporary folder beside its own, checked file by file for size
// and SHA-256, and only then renamed into place. A model counts as installed only while its files' hashes
// match; each file is hashed once per process and again only when its size or modification time changes.
// Thread-safe; any thread.
class SpeechModels {
public:
    using Progress = std::function<void(double fraction)>;

    // `caFile`: a certificate bundle to trust instead of the system's (the tests' own server); empty for
    // the system's.
    SpeechModels(SpeechCatalogue catalogue, std::filesystem::path folder, SpeechEngine& engine, std::string caFile = {});

    // $XDG_DATA_HOME/quillmere/speech-models (~/.local/share when XDG_DATA_HOME is unset).
    static std::filesystem::path defaultFolder();

    // The catalogue's locales, sorted.
    std::vector<std::string> supportedLocales() const;
    // A model with a damaged file is `missing`.
    SpeechModelStatus status(const std::string& locale);
    // Installs the locale's model, reporting fractions 0 to 1 (on the calling thread); returns at once
    // without a report when it is installed. A damaged model is replaced. A download of the same model already running is awaited
    // instead of started again. Fails with VoiceError::modelUnavailable for an unsupported locale,
    // OwnFile::Refused when the models' folder (or the application's folder above it) is a link, else
    // SpeechModelError.
    void download(const std::string& locale, const Progress& progress);
    // The recogniser for the locale's installed model; nothing when the locale is unsupported, the model
    // is not installed, a file does not match its hash, or the recogniser is not on this machine.
    std::shared_ptr<SpeechRecognizer> recognizer(const std::string& locale);

private:
    struct CheckedFile {
        std::uintmax_t size;
        std::filesystem::file_time_type modified;
        bool matches;
    };

    bool isInstalled(const SpeechModel& model) const;
    bool matches(const std::filesystem::path& path, const SpeechModelFile& file) const;
    void remember(const std::filesystem::path& path, bool matches) const;
    void install(const SpeechModel& model, const Progress& progress);

    SpeechCatalogue m_catalogue;
    std::filesystem::path m_folder;
    SpeechEngine& m_engine;
    std::string m_caFile;
    std::mutex m_mutex;
    std::map<std::string, std::shared_future<void>> m_downloads;
    std::map<std::string, std::shared_ptr<SpeechRecognizer>> m_loaded;
    // Files already hashed, by path; separate from m_mutex, which is held while a download is looked up.
    mutable std::mutex m_checkedMutex;
    mutable std::map<std::filesystem::path, CheckedFile> m_checked;
};

} // namespace quillmere
