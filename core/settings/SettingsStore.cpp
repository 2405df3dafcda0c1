#include "core/settings/SettingsStore.h"

#include "core/base/Log.h"
#include "core/base/OwnFile.h"
#include "core/settings/SettingsFile.h"

#include <cstdint>
#include <map>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace quillmere {

struct SettingsStore::Observers {
    std::map<std::uint64_t, Observer> observers;
    std::uint64_t nextId = 1;
};

namespace {

enum class FileState { missing, decoded, partlyDecoded, undecodable };

struct Loaded {
    FileState state = FileState::missing;
    Settings settings;
    // For undecodable: the file's path and why ("…/settings.json: not JSON: it breaks at line 3, column 16").
    std::string unreadable;
    // Keys and rules the record could not take in: each with its reason.
    std::vector<Settings::Problem> problems;
};

void logReadFailure(std::string_view what, std::string_view reason)
{
    Log::failure("reading settings", std::string(what) + ": " + std::string(reason));
}

// A missing file means defaults, quietly. A file that is there but cannot be taken in as a whole also
// gives defaults, and says why: the private rules it may hold are then unknown.
Loaded load(const std::filesystem::path& file)
{
    SettingsFile::Read read = SettingsFile::read(file);
    switch (read.outcome) {
    case SettingsFile::Read::Outcome::missing: return {};
    case SettingsFile::Read::Outcome::unreadable:
        return {FileState::undecodable, Settings(), file.string() + ": " + read.problem, {}};
    case SettingsFile::Read::Outcome::json: break;
    }
    auto decoded = Settings::fromJson(read.json);
    if (!decoded)
        return {FileState::undecodable, Settings(), file.string() + ": not a JSON object", {}};
    const FileState state = decoded->problems.empty() ? FileState::decoded : FileState::partlyDecoded;
    return {state, std::move(decoded->settings), {}, std::move(decoded->problems)};
}

// Whatever the file holds that cannot be decoded is logged here, so the application and every other
// reader of the folder say the same.
void logProblems(const Loaded& loaded)
{
    if (loaded.state == FileState::undecodable) {
        Log::failure("reading settings", loaded.unreadable);
        return;
    }
    for (const auto& problem : loaded.problems)
        logReadFailure(problem.key, problem.reason);
}

Loaded loadAndLog(const std::filesystem::path& file)
{
    Loaded loaded = load(file);
    logProblems(loaded);
    return loaded;
}

// Settings hold URLs; the file writes their slashes escaped ("http:\/\/host").
std::string encoded(const Settings& settings)
{
    const std::string text = Json::pretty(settings.toJson());
    std::string out;
    out.reserve(text.size() + 64);
    for (char c : text) {
        if (c == '/')
            out += "\\/";
        else
            out += c;
    }
    out += '\n';
    return out;
}

void logSaveFailure(const std::exception& error)
{
    Log::failure("saving settings", error);
}

} // namespace

SettingsStore::SettingsStore(std::filesystem::path directory, CredentialStore& credentials, KeyRead keyRead)
    : m_directory(std::move(directory))
    , m_file(m_directory / fileName)
    , m_credentials(credentials)
    , m_observers(std::make_shared<Observers>())
{
    Loaded loaded = loadAndLog(m_file);
    m_loadedFromInvalidFile = loaded.state == FileState::undecodable;
    if (m_loadedFromInvalidFile)
        m_unreadableReason = loaded.unreadable;
    m_keepFileBeforeWriting = loaded.state == FileState::undecodable || loaded.state == FileState::partlyDecoded;

    if (!loaded.settings.llmAPIKey.empty()) {
        publish(std::move(loaded.settings));
        // An older file still holds the key: move it into the credential store and out of the file.
        try {
            m_credentials.store(credentialService, credentialAccount(), m_settings.llmAPIKey);
            m_storedKey = m_settings.llmAPIKey;
        } catch (const CredentialStoreError& error) {
            logSaveFailure(error);
            return;
        }
        try {
            writeFile();
        } catch (const std::system_error& error) {
            logSaveFailure(error);
        }
        return;
    }
    if (keyRead == KeyRead::later) {
        m_keyKnown = false;
        publish(std::move(loaded.settings));
        return;
    }
    loaded.settings.llmAPIKey = readStoredKey().value_or("");
    m_storedKey = loaded.settings.llmAPIKey;
    publish(std::move(loaded.settings));
}

std::optional<std::string> SettingsStore::readStoredKey() const
{
    return readStoredKey(m_credentials, m_directory);
}

std::optional<std::string> SettingsStore::readStoredKey(CredentialStore& credentials,
                                                        const std::filesystem::path& directory)
{
    try {
        return credentials.read(credentialService, credentialAccount(directory));
    } catch (const CredentialStoreError&) {
        // Nothing can be read back; a key typed now lasts for this run only.
        return std::nullopt;
    }
}

void SettingsStore::takeStoredKey(const std::optional<std::string>& key)
{
    {
        std::lock_guard lock(m_snapshotLock);
        if (m_keyKnown)
            return;
    }
    m_storedKey = key.value_or("");
    Settings changed = m_settings;
    changed.llmAPIKey = m_storedKey;
    const bool differs = changed != m_settings;
    publish(std::move(changed), true);
    if (differs)
        notify();
}

std::shared_ptr<const Settings> SettingsStore::snapshotWithKey(std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_snapshotLock);
    if (std::this_thread::get_id() != m_mainThread)
        m_keyArrived.wait_for(lock, limit, [this] { return m_keyKnown; });
    return m_snapshot;
}

Settings SettingsStore::read(const std::filesystem::path& directory)
{
    return loadAndLog(directory / fileName).settings;
}

std::optional<Settings> SettingsStore::readUsable(const std::filesystem::path& directory)
{
    Loaded loaded = loadAndLog(directory / fileName);
    if (loaded.state == FileState::undecodable)
        return std::nullopt;
    return std::move(loaded.settings);
}

std::shared_ptr<const Settings> SettingsStore::snapshot() const
{
    std::lock_guard lock(m_snapshotLock);
    return m_snapshot;
}

bool SettingsStore::apiKeyInMemoryOnly() const
{
    return !m_settings.llmAPIKey.empty() && m_settings.llmAPIKey != m_storedKey;
}

void SettingsStore::setSettings(Settings settings)
{
    if (settings == m_settings)
        return;
    publish(std::move(settings));
    save();
    notify();
}

void SettingsStore::update(const std::function<void(Settings&)>& change)
{
    Settings changed = m_settings;
    change(changed);
    if (changed != m_settings) {
        publish(std::move(changed));
        save();
    }
    notify();
}

void SettingsStore::startFromDefaults()
{
    if (!m_loadedFromInvalidFile)
        return;
    // The key lives in the credential store and a pause is this run's state: both stay.
    Settings defaults;
    defaults.llmAPIKey = m_settings.llmAPIKey;
    defaults.pausedUntil = m_settings.pausedUntil;
    publish(std::move(defaults));
    try {
        writeFile();
        m_loadedFromInvalidFile = false;
        m_unreadableReason.reset();
    } catch (const std::system_error& error) {
        logSaveFailure(error);
    }
    notify();
}

bool SettingsStore::reloadUnreadableFile()
{
    if (!m_loadedFromInvalidFile)
        return false;
    Loaded loaded = load(m_file);
    if (loaded.state == FileState::undecodable) {
        if (loaded.unreadable == m_unreadableReason)
            return false;
        // Mended in one place, broken in another: say where now.
        logProblems(loaded);
        m_unreadableReason = loaded.unreadable;
        notify();
        return true;
    }
    logProblems(loaded);
    // The key in use stays (an older file's key only fills in for none; the next save moves it into
    // the credential store), and so does a pause set in this run.
    if (!m_settings.llmAPIKey.empty() || loaded.settings.llmAPIKey.empty())
        loaded.settings.llmAPIKey = m_settings.llmAPIKey;
    if (m_settings.pausedUntil && !loaded.settings.pausedUntil)
        loaded.settings.pausedUntil = m_settings.pausedUntil;
    m_loadedFromInvalidFile = false;
    m_unreadableReason.reset();
    m_keepFileBeforeWriting = loaded.state == FileState::partlyDecoded;
    publish(std::move(loaded.settings));
    notify();
    return true;
}

Subscription SettingsStore::observe(Observer observer)
{
    const std::uint64_t id = m_observers->nextId++;
    m_observers->observers.emplace(id, std::move(observer));
    return Subscription([observers = std::weak_ptr<Observers>(m_observers), id] {
        if (auto alive = observers.lock())
            alive->observers.erase(id);
    });
}

void SettingsStore::publish(Settings settings, bool keyKnown)
{
    auto snapshot = std::make_shared<const Settings>(settings);
    m_settings = std::move(settings);
    {
        std::lock_guard lock(m_snapshotLock);
        m_snapshot = std::move(snapshot);
        m_keyKnown = m_keyKnown || keyKnown;
    }
    if (keyKnown)
        m_keyArrived.notify_all();
}

// A key typed before the stored one arrived replaces it: the stored one is no longer waited for.
void SettingsStore::settleKey()
{
    {
        std::lock_guard lock(m_snapshotLock);
        if (m_keyKnown)
            return;
        m_keyKnown = true;
    }
    m_keyArrived.notify_all();
}

void SettingsStore::save()
{
    // The key and the file are kept apart: a credential store that cannot be reached must not stop
    // the other settings from being saved.
    if (m_settings.llmAPIKey != m_storedKey) {
        settleKey();
        try {
            if (m_settings.llmAPIKey.empty())
                m_credentials.remove(credentialService, credentialAccount());
            else
                m_credentials.store(credentialService, credentialAccount(), m_settings.llmAPIKey);
            m_storedKey = m_settings.llmAPIKey;
        } catch (const CredentialStoreError& error) {
            logSaveFailure(error);
        }
    }
    // The user's file, with the private rules it holds, stays in place until they start from defaults.
    if (m_loadedFromInvalidFile)
        return;
    try {
        writeFile();
    } catch (const std::system_error& error) {
        logSaveFailure(error);
    }
}

void SettingsStore::writeFile()
{
    if (m_keepFileBeforeWriting)
        keepFileAside();
    OwnFile::replace(m_file, encoded(m_settings));
    m_keepFileBeforeWriting = false;
}

// What the record could not take in would be lost for good by the write: the user's file is kept
// beside it as it is on disk now, and whatever is not a file of ours to read in its place (a link, a
// FIFO, a file far too large) is moved there itself. Without a copy the file is not replaced (the
// failure propagates).
void SettingsStore::keepFileAside()
{
    std::optional<std::string> bytes;
    try {
        bytes = OwnFile::read(m_file, SettingsFile::maxBytes);
    } catch (const OwnFile::Refused& refused) {
        const auto kept = OwnFile::setAside(m_file);
        Log::line(std::string("Quillmere: moved what stood for the settings file (") + refused.what() + ") to "
                  + kept.string());
        return;
    }
    if (!bytes)
        return;
    // Each copy gets a name of its own: an earlier damaged file may still hold what the user typed.
    const auto kept = OwnFile::keepAside(m_file, *bytes);
    Log::line("Quillmere: kept the settings file as it was before saving in " + kept.string());
}

void SettingsStore::notify()
{
    // An observer may end another's subscription (or its own) while the change is being told.
    std::vector<std::uint64_t> ids;
    ids.reserve(m_observers->observers.size());
    for (const auto& entry : m_observers->observers)
        ids.push_back(entry.first);
    const auto observers = m_observers;
    const auto snapshot = m_snapshot;
    for (const auto id : ids) {
        const auto found = observers->observers.find(id);
        if (found == observers->observers.end())
            continue;
        const Observer observer = found->second;
        observer(snapshot);
    }
}

std::string SettingsStore::credentialAccount() const
{
    return credentialAccount(m_directory);
}

std::string SettingsStore::credentialAccount(const std::filesystem::path& directory)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(directory, error);
    std::string account = (error ? directory : absolute).lexically_normal().string();
    while (account.size() > 1 && account.back() == '/')
        account.pop_back();
    return account;
}

} // namespace quillmere
