#pragma once

#include "core/platform/CredentialStore.h"
#include "core/settings/Settings.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// The settings of one data folder for the application: loads "settings.json", holds the record,
// tells observers of changes and writes the file (mode 0600, atomically) after each change.
// The model server key lives only in the credential store, never in the file. Main thread only.
class SettingsStore {
public:
    static constexpr std::string_view fileName = "settings.json";
    // The credential store entry of a data folder: this service, with the folder's path as the account.
    static constexpr std::string_view credentialService = "de.orvanto.Quillmere.llmAPIKey";

    // Keeps an observer registered until it is destroyed.
    class Observation {
    public:
        Observation() = default;
        Observation(Observation&&) noexcept = default;
        Observation& operator=(Observation&&) noexcept;
        Observation(const Observation&) = delete;
        Observation& operator=(const Observation&) = delete;
        ~Observation();

    private:
        friend class SettingsStore;
        struct Registry;
        Observation(std::weak_ptr<Registry> registry, std::uint64_t id);
        std::weak_ptr<Registry> m_registry;
        std::uint64_t m_id = 0;
    };

    // Loads the record: defaults for a missing or unreadable file, defaults and loadedFromInvalidFile()
    // for an undecodable one. A key found in an older file is moved into the credential store and the
    // file rewritten without it (the only write loading makes); when that fails the key stays in memory
    // for this run. Otherwise the key is read from the credential store.
    SettingsStore(std::filesystem::path directory, CredentialStore& credentials);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The record a store of this folder would load, without the credential store (the key only when
    // the file still holds one).
    static Settings read(const std::filesystem::path& directory);

    const std::filesystem::path& fileURL() const { return m_file; }
    const Settings& settings() const { return m_settings; }
    // True while the record came from defaults because the file could not be decoded.
    bool loadedFromInvalidFile() const { return m_loadedFromInvalidFile; }
    // True while a non-empty key could not be put into the credential store: it lasts for this run only.
    bool apiKeyInMemoryOnly() const;

    // Replaces the record; an equal record changes nothing (no notification, no write).
    void setSettings(Settings settings);
    // Changes the record in place; observers are told in any case, the file is written only when the
    // record changed.
    void update(const std::function<void(Settings&)>& change);

    // The observer runs after every change of settings() or loadedFromInvalidFile().
    [[nodiscard]] Observation observe(std::function<void()> observer);

private:
    void save();
    void notify();
    std::string credentialAccount() const;

    std::filesystem::path m_directory;
    std::filesystem::path m_file;
    CredentialStore& m_credentials;
    Settings m_settings;
    bool m_loadedFromInvalidFile = false;
    // What the credential store holds for this folder, as far as this store knows.
    std::string m_storedKey;
    std::shared_ptr<Observation::Registry> m_observers;
};

} // namespace quillmere
