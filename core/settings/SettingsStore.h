#pragma once

#include "core/base/DetachedQueue.h"
#include "core/base/MainLoop.h"
#include "core/base/Subscription.h"
#include "core/base/Time.h"
#include "core/platform/CredentialStore.h"
#include "core/settings/Settings.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quillmere {

// The settings of one data folder for the application: loads "settings.json", holds the record,
// tells observers of changes and writes the file (mode 0600, atomically) after each change.
// The model server key lives only in the credential store, never in the file. Used from the main
// thread, except the operations marked "any thread", which background jobs call.
class SettingsStore {
public:
    static constexpr std::string_view fileName = "settings.json";
    // Where the file as it was is kept before a write replaces content that could not be read.
    static constexpr std::string_view keptFileName = "settings.json.unreadable";
    // The credential store entry of a data folder: this service, with the folder's path as the account.
    static constexpr std::string_view credentialService = "de.orvanto.Quillmere.llmAPIKey";

    // Told the record in use after a change, on the main thread.
    using Observer = std::function<void(const std::shared_ptr<const Settings>& settings)>;

    // How long jobs wait for the stored key at most, from the start of a store that reads it in the background.
    static constexpr Seconds keyWaitLimit{30.0};
    // How long a key set in the record may wait for the credential store before it is taken to last for
    // this run only (apiKeyInMemoryOnly()), until the credential store takes it after all.
    static constexpr Seconds keyWriteLimit{3.0};

    // Loads the record: defaults for a missing or unreadable file. A key whose value cannot be
    // decoded keeps its default and a private rule that cannot be decoded is left out, each logged;
    // the file as it was is copied to keptFileName (or keptFileName.2, .3, … when taken) before a write
    // first replaces it. A file that cannot be decoded at all (not JSON, not an object, a link, not a
    // regular file, too large, not readable) gives defaults and loadedFromInvalidFile(): changes then
    // stay in memory and the file stays as it is until startFromDefaults() or reloadUnreadableFile().
    // A key found in an older file is moved into the credential store and the file rewritten without
    // it (the only write loading makes); when that fails the key stays in memory for this run.
    // Otherwise the key is read from the credential store. This store calls the credential store on
    // the calling thread, which is its main thread.
    SettingsStore(std::filesystem::path directory, CredentialStore& credentials);
    // The same, but the credential store is called only on a thread nobody waits for, in the order the
    // calls are asked for (it answers over D-Bus, which may take seconds, or never come): the main
    // thread, whose loop `loop` is, never waits for it. The record starts without the stored key and
    // takes it when the read answers; jobs wait for it meanwhile (waitForKey()), for keyWaitLimit at most.
    // A key change shows in the record at once and is written to the credential store after the calls
    // before it. While a write is under way only the newest key set since waits, older ones are dropped:
    // it is written as soon as that write returns, on the same thread, without a turn of the main loop
    // (which stands still through a quit). Destroying the store returns at once; a key still waiting
    // then is dropped, and answers that come later are dropped.
    SettingsStore(std::filesystem::path directory, CredentialStore& credentials, MainLoop& loop);
    ~SettingsStore();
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
    // True while the record's non-empty key is not in the credential store: its write failed, has not
    // returned within keyWriteLimit, or waits behind a write that has not returned (a quit drops it). It
    // lasts for this run only, unless a write takes it later.
    bool apiKeyInMemoryOnly() const;
    // True while a call the key's writes wait for has not returned: the credential store is slow, not absent.
    bool keyWriteUnanswered() const { return m_keyWritesAwaited > 0; }
    // True while the stored key is being read in the background and no key has been set since: the
    // record's key is not yet the one stored.
    bool keyBeingRead() const { return !m_keyKnown; }

    // Any thread: true while jobs that send the key wait for the stored key to be read.
    bool keyAwaited() const;
    // Any thread but the main one, where it returns at once: waits while keyAwaited(), or until `stop`
    // is asked for. A job that sends the key calls it before it takes its snapshot.
    void waitForKey(std::stop_token stop = {}) const;
    // Any thread, for good: every wait for the key, now or later, returns at once. For the quit.
    void stopWaitingForKey();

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

    // The observer runs after every change of settings(), loadedFromInvalidFile() or
    // apiKeyInMemoryOnly(), with the snapshot then current, until the subscription ends.
    [[nodiscard]] Subscription observe(Observer observer);
    // The same, and also once the read of the stored key has answered and keyBeingRead() turned false
    // while the record stayed as it was (no key stored, or the one already in use).
    [[nodiscard]] Subscription observeWithKeyRead(Observer observer);

private:
    struct Observers;
    struct KeyWrites;
    // What one write of the key came to: why it failed (a text that never holds the key), or nothing.
    struct KeyWritten {
        std::string key;
        std::optional<std::string> failure;
    };

    // Without a loop, the credential store is called on the main thread.
    SettingsStore(std::filesystem::path directory, CredentialStore& credentials, MainLoop* loop);
    void loadRecord();
    // Replaces the record and its snapshot.
    void publish(Settings settings);
    void readKeyLater(MainLoop& loop);
    // The stored key the background read found, unless a key was set in the meantime.
    void takeStoredKey(const std::optional<std::string>& key);
    void endKeyWait();
    void save();
    // Puts the record's key into the credential store (removes the entry for an empty key).
    void writeKey();
    void keyWritten(const KeyWritten& written);
    // The outcomes of one run of background writes, in order.
    void keyWritesReturned(const std::vector<KeyWritten>& outcomes);
    void keyWriteOverdue();
    void writeFile();
    void keepFileAside();
    // Tells the observers; only those that asked for it when `keyReadOnly`.
    void notify(bool keyReadOnly = false);
    Subscription subscribe(Observer observer, bool keyRead);
    std::string credentialAccount() const;
    static std::string credentialAccount(const std::filesystem::path& directory);

    std::filesystem::path m_directory;
    std::filesystem::path m_file;
    CredentialStore& m_credentials;
    MainLoop* m_loop;
    Settings m_settings;
    // The same record for other threads; replaced under the lock, only on the main thread.
    mutable std::mutex m_snapshotLock;
    std::shared_ptr<const Settings> m_snapshot;
    // Guarded by m_snapshotLock.
    bool m_keyAwaited = false;
    mutable std::condition_variable_any m_keyWaitEnded;
    std::thread::id m_mainThread = std::this_thread::get_id();
    bool m_loadedFromInvalidFile = false;
    std::optional<std::string> m_unreadableReason;
    // True while the file on disk holds content the record could not take in.
    bool m_keepFileBeforeWriting = false;
    // True while the file on disk still holds the key of an older version.
    bool m_fileHoldsKey = false;
    // False until the stored key is read or a key is set; main thread.
    bool m_keyKnown = true;
    // What the credential store holds for this folder, as far as this store knows.
    std::string m_storedKey;
    // The last key handed to the background writes, while their outcomes are awaited; main thread.
    std::optional<std::string> m_keyAsked;
    // Runs of background writes whose outcomes have not come back to the main thread.
    int m_keyWritesAwaited = 0;
    // The writes awaited have been under way longer than keyWriteLimit.
    bool m_keyWriteOverdue = false;
    // A key set while the writes awaited were under way waits for them to return.
    bool m_newerKeyWaits = false;
    // Shared with the writes on the credential store's thread.
    std::shared_ptr<KeyWrites> m_keyWrites;
    std::shared_ptr<Observers> m_observers;
    Subscription m_keyWaitLimit;
    Subscription m_keyWriteLimit;
    // Last: it goes first, before anything its answers use.
    std::unique_ptr<DetachedQueue> m_keyCalls;
};

} // namespace quillmere
