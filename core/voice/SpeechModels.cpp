#include "core/voice/SpeechModels.h"

#include "core/base/Folders.h"
#include "core/base/Log.h"
#include "core/base/Sha256.h"
#include "core/llm/CurlLibrary.h"
#include "core/voice/SpeechModelError.h"
#include "core/voice/VoiceError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace quillmere {

namespace {

std::optional<std::string> sha256OfFile(const std::filesystem::path& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    Sha256Hasher hasher;
    std::vector<char> buffer(1 << 16);
    std::size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), file)) > 0)
        hasher.add({buffer.data(), count});
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return hexDigits(hasher.finish());
}

// One file's download into an open descriptor, hashing as it goes and refusing more bytes than expected.
struct Transfer {
    int descriptor;
    std::uint64_t expected;
    std::uint64_t received = 0;
    Sha256Hasher hasher;
    bool writeFailed = false;
    std::uint64_t doneBefore;
    std::uint64_t total;
    const SpeechModels::Progress* progress;
    double* lastFraction;

    static std::size_t write(char* data, std::size_t, std::size_t count, void* self)
    {
        auto& t = *static_cast<Transfer*>(self);
        if (t.received + count > t.expected)
            return 0;
        for (std::size_t done = 0; done < count;) {
            const auto written = ::write(t.descriptor, data + done, count - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                t.writeFailed = true;
                return 0;
            }
            done += static_cast<std::size_t>(written);
        }
        t.hasher.add({data, count});
        t.received += count;
        t.report();
        return count;
    }

    void report() const
    {
        const double fraction = total == 0 ? 1.0 : static_cast<double>(doneBefore + received) / static_cast<double>(total);
        if (fraction != *lastFraction && *progress) {
            *lastFraction = fraction;
            (*progress)(fraction);
        }
    }
};

void fetch(const SpeechModelFile& file, const std::filesystem::path& target, const std::string& caFile, Transfer& transfer)
{
    const CurlLibrary* const loaded = CurlLibrary::loaded();
    if (!loaded)
        throw SpeechModelError(SpeechModelError::Case::downloadFailed);
    const CurlLibrary& library = *loaded;
    const int descriptor = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        throw SpeechModelError(SpeechModelError::Case::installFailed);
    transfer.descriptor = descriptor;
    CURL* curl = library.easy_init();
    if (!curl) {
        ::close(descriptor);
        throw SpeechModelError(SpeechModelError::Case::downloadFailed);
    }
    library.easy_setopt(curl, CURLOPT_URL, file.url.c_str());
    // https only, also for the redirects to the host's file store.
    library.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    library.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    library.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    library.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    library.easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    library.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    library.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled transfer (under 1 byte/s for a minute) is broken.
    library.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    library.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    if (!caFile.empty())
        library.easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    library.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::write);
    library.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    const CURLcode result = library.easy_perform(curl);
    library.easy_cleanup(curl);
    const bool closed = ::close(descriptor) == 0;
    if (transfer.writeFailed || !closed)
        throw SpeechModelError(SpeechModelError::Case::installFailed);
    if (result == CURLE_WRITE_ERROR)
        throw SpeechModelError(SpeechModelError::Case::fileMismatch); // more bytes than the catalogue says
    if (result != CURLE_OK) {
        Log::failure("downloading a speech model", file.url + ": " + library.easy_strerror(result));
        throw SpeechModelError(SpeechModelError::Case::downloadFailed);
    }
    if (transfer.received != file.size || hexDigits(transfer.hasher.finish()) != file.sha256)
        throw SpeechModelError(SpeechModelError::Case::fileMismatch);
}

SpeechModelFiles filesOf(const SpeechModel& model, const std::filesystem::path& folder)
{
    SpeechModelFiles files;
    files.kind = model.kind;
    files.sampleRate = model.sampleRate;
    files.featureDim = model.featureDim;
    for (const auto& file : model.files) {
        const auto path = folder / file.fileName();
        switch (file.role) {
        case SpeechModelFile::Role::encoder:
            files.encoder = path;
            break;
        case SpeechModelFile::Role::decoder:
            files.decoder = path;
            break;
        case SpeechModelFile::Role::joiner:
            files.joiner = path;
            break;
        case SpeechModelFile::Role::model:
            files.model = path;
            break;
        case SpeechModelFile::Role::tokens:
            files.tokens = path;
            break;
        }
    }
    return files;
}

} // namespace

SpeechModels::SpeechModels(SpeechCatalogue catalogue, std::filesystem::path folder, SpeechEngine& engine, std::string caFile)
    : m_catalogue(std::move(catalogue))
    , m_folder(std::move(folder))
    , m_engine(engine)
    , m_caFile(std::move(caFile))
{
}

std::filesystem::path SpeechModels::defaultFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    if (data && *data == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home ? home : "/") / ".local" / "share";
    }
    return base / "quillmere" / "speech-models";
}

std::vector<std::string> SpeechModels::supportedLocales() const
{
    std::vector<std::string> locales;
    for (const auto& model : m_catalogue.models())
        locales.push_back(model.locale);
    std::sort(locales.begin(), locales.end());
    return locales;
}

SpeechModelStatus SpeechModels::status(const std::string& locale)
{
    const auto* model = m_catalogue.resolve(locale);
    if (!model)
        return SpeechModelStatus::unsupported();
    {
        std::lock_guard lock(m_mutex);
        if (m_downloads.contains(model->name))
            return SpeechModelStatus::downloading();
    }
    return isInstalled(*model) ? SpeechModelStatus::installed() : SpeechModelStatus::missing();
}

void SpeechModels::download(const std::string& locale, const Progress& progress)
{
    const auto* model = m_catalogue.resolve(locale);
    if (!model)
        throw VoiceError::modelUnavailable(locale);
    std::promise<void> done;
    std::shared_future<void> running;
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_downloads.find(model->name); found != m_downloads.end())
            running = found->second;
        else if (isInstalled(*model))
            return;
        else
            m_downloads.emplace(model->name, done.get_future().share());
    }
    if (running.valid()) {
        running.get();
        return;
    }
    try {
        install(*model, progress);
        done.set_value();
    } catch (...) {
        done.set_exception(std::current_exception());
    }
    std::shared_future<void> finished;
    {
        std::lock_guard lock(m_mutex);
        finished = m_downloads[model->name];
        m_downloads.erase(model->name);
    }
    finished.get();
}

std::shared_ptr<SpeechRecognizer> SpeechModels::recognizer(const std::string& locale)
{
    const auto* model = m_catalogue.resolve(locale);
    if (!model || !isInstalled(*model))
        return nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_loaded.find(model->name); found != m_loaded.end())
            return found->second;
    }
    auto recognizer = m_engine.load(filesOf(*model, m_folder / model->name));
    if (recognizer) {
        std::lock_guard lock(m_mutex);
        m_loaded.emplace(model->name, recognizer);
    }
    return recognizer;
}

bool SpeechModels::isInstalled(const SpeechModel& model) const
{
    const auto folder = m_folder / model.name;
    return std::all_of(model.files.begin(), model.files.end(),
                       [&](const SpeechModelFile& file) { return matches(folder / file.fileName(), file); });
}

bool SpeechModels::matches(const std::filesystem::path& path, const SpeechModelFile& file) const
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (error || !std::filesystem::is_regular_file(status))
        return false;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size != file.size)
        return false;
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error)
        return false;
    {
        std::lock_guard lock(m_checkedMutex);
        if (auto found = m_checked.find(path);
            found != m_checked.end() && found->second.size == size && found->second.modified == modified)
            return found->second.matches;
    }
    const bool matches = sha256OfFile(path) == file.sha256;
    if (!matches)
        Log::failure("checking a speech model", file.fileName() + " does not match its checksum");
    std::lock_guard lock(m_checkedMutex);
    m_checked[path] = {size, modified, matches};
    return matches;
}

void SpeechModels::remember(const std::filesystem::path& path, bool matches) const
{
    std::error_code sizeError;
    std::error_code timeError;
    const auto size = std::filesystem::file_size(path, sizeError);
    const auto modified = std::filesystem::last_write_time(path, timeError);
    if (sizeError || timeError)
        return;
    std::lock_guard lock(m_checkedMutex);
    m_checked[path] = {size, modified, matches};
}

void SpeechModels::install(const SpeechModel& model, const Progress& progress)
{
    // The desktop's data folder may be anywhere; the application's folder in it and the models' are ours.
    createOwnFolders(m_folder.parent_path().parent_path(), m_folder, 0700);
    std::string pattern = (m_folder / ("." + model.name + ".download-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw SpeechModelError(SpeechModelError::Case::installFailed);
    const std::filesystem::path temporary = pattern;
    try {
        std::uint64_t total = 0;
        for (const auto& file : model.files)
            total += file.size;
        double lastFraction = 0;
        if (progress)
            progress(0);
        std::uint64_t done = 0;
        for (const auto& file : model.files) {
            Transfer transfer{-1, file.size, 0, {}, false, done, total, &progress, &lastFraction};
            fetch(file, temporary / file.fileName(), m_caFile, transfer);
            done += file.size;
        }
        const auto target = m_folder / model.name;
        std::error_code error;
        // A folder left incomplete or damaged (files deleted, cut short or changed) is replaced.
        if (std::filesystem::exists(target, error) && !isInstalled(model))
            std::filesystem::remove_all(target, error);
        std::filesystem::rename(temporary, target, error);
        if (!error) {
            // Every file was hashed while it arrived; a rename keeps the modification times.
            for (const auto& file : model.files)
                remember(target / file.fileName(), true);
        } else {
            // Another program may have installed the model meanwhile; a rename never replaces a full folder.
            std::filesystem::remove_all(temporary, error);
            if (!isInstalled(model))
                throw SpeechModelError(SpeechModelError::Case::installFailed);
        }
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(temporary, ignored);
        throw;
    }
}

} // namespace quillmere
