#pragma once

#include "core/base/Subscription.h"
#include "core/platform/CredentialStore.h"
#include "core/settings/Settings.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace quillmere {

// The settings of one data folder for the application: loads "settings.json", holds the record,
// tells observers of changes and writes the file (mode 0600, atomically) after each change.
// The model server key lives only in the credential store, never in the file. Used from the main
// thread, except snapshot(), which background jobs call from any thread.
class SettingsStore {
public:
    static constexpr std::string_view fileName = "settings.json";
    // Where the file as it was is kept before a write replaces content that could not be read.
    static constexpr std::string_view keptFileName = "settings.json.unreadable";
    // The credential store entry of a data folder: this service, with the folder's path as the account.
    static constexpr std::string_view credentialService = "de.orvanto.Quillmere.llmAPIKey";

    // Told the record in use after a change, on the main thread.
    using Observer = std::function<void(const std::shared_ptr<const Settings>& settings)>;

    // When the key is read from the credential store: while the store is made, or later, off the main
    // thread, through readStoredKey() and takeStoredKey().
    enum class KeyRead { atOnce, later };

    // Loads the record: defaults for a missing or unreadable file. A key whose value cannot be
    // decoded keeps its default and a private rule that cannot be decoded is left out, each logged;
    // the file as it was is copied to keptFileName (or keptFileName.2, .3, … when taken) before a write
    // first replaces it. A file that cannot be decoded at all (not JSON, not an object, a link, not a
    // regular file, too large, not readable) gives defaults and loadedFromInvalidFile(): changes then
    // stay in memory and the file stays as it is until startFromDefaults() or reloadUnreadableFile().
    // A key found in an older file is moved into the credential store and the file rewritten without
    // it (the only write loading makes); when that fails the key stays in memory for this run.
    // Otherwise the key is read from the credential store, at once or, with KeyRead::later, when
    // takeStoredKey() brings it. The thread that makes the store is its main thread.
    SettingsStore(std::filesystem::path directory, CredentialStore& credentials, KeyRead keyRead = KeyRead::atOnce);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The record a store of this folder would load, decoded and logged alike, without the credential
    // store (the key only when the file still holds one). Any thread.
    static Settings read(const std::filesystem::path& directory);
    // The same, but nothing for a file that cannot be decoded at all: its private rules are unknown,
    // and what they guard must not be stored or sent. Any thread.
    static std::optional<Settings> readUsable(const std::filesystem::path& directory);

    const std::filesystem::path& fileURL() const { return m_file; }
    // The current record; the reference lasts as long as the store and follows each change.
    const Settings& settings() const { return m_settings; }
    // Any thread: the current record as one value that never changes, replaced as a whole by each
    // change. A job takes one snapshot and reads everything it needs from it.
    std::shared_ptr<const Settings> snapshot() const;
    // True while the record came from defaults because the file could not be decoded. The private
    // rules are then unknown: nothing they guard is captured, stored or sent until startFromDefaults().
    bool loadedFromInvalidFile() const { return m_loadedFromInvalidFile; }
    // While loadedFromInvalidFile(): the file's path and why it cannot be read, with the line and
    // column where its JSON breaks ("/…/settings.json: not JSON: it breaks at line 3, column 16").
    const std::optional<std::string>& unreadableReason() const { return m_unreadableReason; }
    // True while a non-empty key could not be put into the credential store: it lasts for this run only.
    bool apiKeyInMemoryOnly() const;

    // Any thread (one that may wait for the credential store): the key the credential store holds for
    // this folder; none when it holds none or cannot be reached.
    std::optional<std::string> readStoredKey() const;
    // The same for the folder `directory`, without a store: a read that may outlive the store.
    static std::optional<std::string> readStoredKey(CredentialStore& credentials, const std::filesystem::path& directory);
    // The key readStoredKey() found, for a store made with KeyRead::later; observers are told when it
    // changes the record. A key set in the meantime stays, and only the first call counts.
    void takeStoredKey(const std::optional<std::string>& key);
    // The snapshot once the key is known. On the main thread, or after `limit`, the snapshot as it is:
    // a job that sends the key waits for it on its own thread.
    std::shared_ptr<const Settings> snapshotWithKey(std::chrono::milliseconds limit) const;

    // Replaces the record; an equal record changes nothing (no notification, no write).
    void setSettings(Settings settings);
    // Changes the record in place; observers are told in any case, the file is written only when the
    // record changed.
    void update(const std::function<void(Settings&)>& change);
    // For a file that could not be decoded: keeps it as keptFileName and writes the defaults (the model
    // server key and a pause stay), which clears loadedFromInvalidFile(); observers are told. When the write fails
    // (logged) the flag stays. Nothing happens for a file that was read.
    void startFromDefaults();
    // For a file that could not be decoded: reads it again. Once it decodes (the user mended it), its
    // record replaces the one in use, keeping this run's key and pause, loadedFromInvalidFile() ends and
    // observers are told; when it still cannot be read for another reason, that reason is taken in and
    // observers are told. Returns whether anything changed.
    bool reloadUnreadableFile();

    // The observer runs after every change of settings() or loadedFromInvalidFile(), with the
    // snapshot then current, until the subscription ends.
    [[nodiscard]] Subscription observe(Observer observer);

private:
    struct Observers;

    // Replaces the record and its snapshot; `keyKnown` ends the wait for the stored key.
    void publish(Settings settings, bool keyKnown = false);
    void settleKey();
    void save();
    void writeFile();
    void keepFileAside();
    void notify();
    std::string credentialAccount() const;
    static std::string credentialAccount(const std::filesystem::path& directory);

    std::filesystem::path m_directory;
    std::filesystem::path m_file;
    CredentialStore& m_credentials;
    Settings m_settings;
    // The same record for other threads; replaced under the lock, only on the main thread.
    mutable std::mutex m_snapshotLock;
    std::shared_ptr<const Settings> m_snapshot;
    // False until the key is known; guarded by m_snapshotLock.
    bool m_keyKnown = true;
    mutable std::condition_variable m_keyArrived;
    std::thread::id m_mainThread = std::this_thread::get_id();
    bool m_loadedFromInvalidFile = false;
    std::optional<std::string> m_unreadableReason;
    // True while the file on disk holds content the record could not take in.
    bool m_keepFileBeforeWriting = false;
    // What the credential store holds for this folder, as far as this store knows.
    std::string m_storedKey;
    std::shared_ptr<Observers> m_observers;
};

} // namespace quillmere
