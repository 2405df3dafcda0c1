#include "core/settings/SettingsStore.h"

#include "core/base/Log.h"
#include "core/base/OwnFile.h"
#include "core/settings/SettingsFile.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace quillmere {

struct SettingsStore::Observers {
    struct Entry {
        Observer observer;
        // Also told when the read of the stored key ends without a change of the record.
        bool keyRead = false;
    };
    std::map<std::uint64_t, Entry> observers;
    std::uint64_t nextId = 1;
};

// The keys to write, shared by the main thread and the credential store's thread. One run of writes
// at a time, so that an earlier key never lands after a later one.
struct SettingsStore::KeyWrites {
    std::mutex mutex;
    // A run of writes is under way on the credential store's thread.
    bool running = false;
    // The newest key set while the run writes: it writes this one next.
    std::optional<std::string> next;
    // The store has gone: the run ends after the write under way.
    bool abandoned = false;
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

// The key the credential store holds for the account; none when it holds none or cannot be reached.
std::optional<std::string> readKey(CredentialStore& credentials, const std::string& account)
{
    try {
        return credentials.read(SettingsStore::credentialService, account);
    } catch (const CredentialStoreError&) {
        // Nothing can be read back; a key typed now lasts for this run only.
        return std::nullopt;
    }
}

// Puts the key into the credential store, or removes the entry for an empty key. Returns why it
// failed (a text that never holds the key), or nothing.
std::optional<std::string> putKey(CredentialStore& credentials, const std::string& account, const std::string& key)
{
    try {
        if (key.empty())
            credentials.remove(SettingsStore::credentialService, account);
        else
            credentials.store(SettingsStore::credentialService, account, key);
        return std::nullopt;
    } catch (const CredentialStoreError& error) {
        return std::string(error.what());
    }
}

} // namespace

SettingsStore::SettingsStore(std::filesystem::path directory, CredentialStore& credentials)
    : SettingsStore(std::move(directory), credentials, nullptr)
{
}

SettingsStore::SettingsStore(std::filesystem::path directory, CredentialStore& credentials, MainLoop& loop)
    : SettingsStore(std::move(directory), credentials, &loop)
{
}

SettingsStore::SettingsStore(std::filesystem::path directory, CredentialStore& credentials, MainLoop* loop)
    : m_directory(std::move(directory))
    , m_file(m_directory / fileName)
    , m_credentials(credentials)
    , m_loop(loop)
    , m_keyWrites(std::make_shared<KeyWrites>())
    , m_observers(std::make_shared<Observers>())
    , m_keyCalls(loop ? std::make_unique<DetachedQueue>(*loop) : nullptr)
{
    loadRecord();
    if (m_fileHoldsKey) {
        // An older file still holds the key: it moves into the credential store, then out of the file.
        writeKey();
        return;
    }
    if (loop) {
        readKeyLater(*loop);
        return;
    }
    m_storedKey = readKey(m_credentials, credentialAccount()).value_or("");
    Settings withKey = m_settings;
    withKey.llmAPIKey = m_storedKey;
    publish(std::move(withKey));
}

SettingsStore::~SettingsStore()
{
    const std::lock_guard lock(m_keyWrites->mutex);
    m_keyWrites->abandoned = true;
}

void SettingsStore::loadRecord()
{
    Loaded loaded = loadAndLog(m_file);
    m_loadedFromInvalidFile = loaded.state == FileState::undecodable;
    if (m_loadedFromInvalidFile)
        m_unreadableReason = loaded.unreadable;
    m_keepFileBeforeWriting = loaded.state == FileState::undecodable || loaded.state == FileState::partlyDecoded;
    m_fileHoldsKey = !loaded.settings.llmAPIKey.empty();
    publish(std::move(loaded.settings));
}

void SettingsStore::readKeyLater(MainLoop& loop)
{
    m_keyKnown = false;
    {
        std::lock_guard lock(m_snapshotLock);
        m_keyAwaited = true;
    }
    m_keyCalls->post([this, &credentials = m_credentials, account = credentialAccount()]() -> DetachedQueue::Answer {
        const auto key = readKey(credentials, account);
        return [this, key] { takeStoredKey(key); };
    });
    m_keyWaitLimit = loop.once(keyWaitLimit, [this] { endKeyWait(); });
}

void SettingsStore::takeStoredKey(const std::optional<std::string>& key)
{
    m_keyWaitLimit.cancel();
    if (m_keyKnown)
        return;
    m_keyKnown = true;
    m_storedKey = key.value_or("");
    const bool differs = m_storedKey != m_settings.llmAPIKey;
    if (differs) {
        Settings changed = m_settings;
        changed.llmAPIKey = m_storedKey;
        publish(std::move(changed));
    }
    // After the record holds the key, which the jobs woken now read.
    endKeyWait();
    // Even when the record stays as it was: the key is no longer being read.
    notify(!differs);
}

void SettingsStore::endKeyWait()
{
    {
        std::lock_guard lock(m_snapshotLock);
        m_keyAwaited = false;
    }
    m_keyWaitEnded.notify_all();
}

bool SettingsStore::keyAwaited() const
{
    std::lock_guard lock(m_snapshotLock);
    return m_keyAwaited;
}

void SettingsStore::waitForKey(std::stop_token stop) const
{
    if (std::this_thread::get_id() == m_mainThread)
        return;
    std::unique_lock lock(m_snapshotLock);
    m_keyWaitEnded.wait(lock, stop, [this] { return !m_keyAwaited; });
}

void SettingsStore::stopWaitingForKey()
{
    endKeyWait();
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
    return !m_settings.llmAPIKey.empty() && m_settings.llmAPIKey != m_storedKey
        && (m_keyWritesAwaited == 0 || m_keyWriteOverdue || m_newerKeyWaits);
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
    return subscribe(std::move(observer), false);
}

Subscription SettingsStore::observeWithKeyRead(Observer observer)
{
    return subscribe(std::move(observer), true);
}

Subscription SettingsStore::subscribe(Observer observer, bool keyRead)
{
    const std::uint64_t id = m_observers->nextId++;
    m_observers->observers.emplace(id, Observers::Entry{std::move(observer), keyRead});
    return Subscription([observers = std::weak_ptr<Observers>(m_observers), id] {
        if (auto alive = observers.lock())
            alive->observers.erase(id);
    });
}

void SettingsStore::publish(Settings settings)
{
    auto snapshot = std::make_shared<const Settings>(settings);
    m_settings = std::move(settings);
    std::lock_guard lock(m_snapshotLock);
    m_snapshot = std::move(snapshot);
}

void SettingsStore::save()
{
    // The key and the file are kept apart: a credential store that cannot be reached must not stop
    // the other settings from being saved.
    // Compared with what the credential store holds once the writes under way have landed.
    if (m_settings.llmAPIKey != m_keyAsked.value_or(m_storedKey)) {
        // A key set before the stored one arrived replaces it: the stored one is no longer waited for.
        m_keyKnown = true;
        endKeyWait();
        m_keyWaitLimit.cancel();
        writeKey();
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

void SettingsStore::writeKey()
{
    const std::string key = m_settings.llmAPIKey;
    if (!m_keyCalls) {
        keyWritten({key, putKey(m_credentials, credentialAccount(), key)});
        return;
    }
    m_keyAsked = key;
    {
        const std::lock_guard lock(m_keyWrites->mutex);
        if (m_keyWrites->running) {
            // Replaces an older key still waiting: the run writes only the newest after the one under way.
            m_keyWrites->next = key;
            m_newerKeyWaits = true;
            return;
        }
        m_keyWrites->running = true;
    }
    if (m_keyWritesAwaited++ == 0)
        m_keyWriteLimit = m_loop->once(keyWriteLimit, [this] { keyWriteOverdue(); });
    m_keyCalls->post([this, writes = m_keyWrites, &credentials = m_credentials, account = credentialAccount(),
                      key]() -> DetachedQueue::Answer {
        std::vector<KeyWritten> outcomes;
        std::string current = key;
        while (true) {
            outcomes.push_back({current, putKey(credentials, account, current)});
            const std::lock_guard lock(writes->mutex);
            if (!writes->next || writes->abandoned) {
                writes->running = false;
                break;
            }
            current = std::move(*writes->next);
            writes->next.reset();
        }
        return [this, outcomes = std::move(outcomes)] { keyWritesReturned(outcomes); };
    });
}

void SettingsStore::keyWritten(const KeyWritten& written)
{
    if (written.failure) {
        Log::failure("saving settings", *written.failure);
        return;
    }
    m_storedKey = written.key;
    if (m_fileHoldsKey) {
        try {
            writeFile();
        } catch (const std::system_error& error) {
            logSaveFailure(error);
        }
    }
}

void SettingsStore::keyWritesReturned(const std::vector<KeyWritten>& outcomes)
{
    const bool wasInMemoryOnly = apiKeyInMemoryOnly();
    for (const KeyWritten& written : outcomes)
        keyWritten(written);
    if (--m_keyWritesAwaited == 0) {
        m_keyAsked.reset();
        m_keyWriteLimit.cancel();
        m_keyWriteOverdue = false;
        m_newerKeyWaits = false;
    }
    if (apiKeyInMemoryOnly() != wasInMemoryOnly)
        notify();
}

void SettingsStore::keyWriteOverdue()
{
    const bool wasInMemoryOnly = apiKeyInMemoryOnly();
    m_keyWriteOverdue = true;
    if (apiKeyInMemoryOnly() != wasInMemoryOnly)
        notify();
}

void SettingsStore::writeFile()
{
    if (m_keepFileBeforeWriting)
        keepFileAside();
    OwnFile::replace(m_file, encoded(m_settings));
    m_keepFileBeforeWriting = false;
    m_fileHoldsKey = false;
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

void SettingsStore::notify(bool keyReadOnly)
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
        if (found == observers->observers.end() || (keyReadOnly && !found->second.keyRead))
            continue;
        const Observer observer = found->second.observer;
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
