#include "core/settings/SettingsStore.h"

#include "core/base/AtomicFile.h"
#include "core/base/Log.h"

#include <system_error>
#include <utility>
#include <vector>

namespace quillmere {

struct SettingsStore::Observation::Registry {
    std::map<std::uint64_t, std::function<void()>> observers;
    std::uint64_t nextId = 1;
};

SettingsStore::Observation::Observation(std::weak_ptr<Registry> registry, std::uint64_t id)
    : m_registry(std::move(registry))
    , m_id(id)
{
}

SettingsStore::Observation& SettingsStore::Observation::operator=(Observation&& other) noexcept
{
    if (this != &other) {
        if (auto registry = m_registry.lock())
            registry->observers.erase(m_id);
        m_registry = std::move(other.m_registry);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

SettingsStore::Observation::~Observation()
{
    if (auto registry = m_registry.lock())
        registry->observers.erase(m_id);
}

namespace {

enum class FileState { missing, undecodable, decoded };

// Reading fails quietly: a missing or unreadable file means defaults.
std::pair<FileState, Settings> load(const std::filesystem::path& file)
{
    std::string bytes;
    try {
        bytes = readFile(file);
    } catch (const std::system_error&) {
        return {FileState::missing, Settings()};
    }
    const auto json = Json::parse(bytes);
    auto settings = json ? Settings::fromJson(*json) : std::nullopt;
    if (!settings)
        return {FileState::undecodable, Settings()};
    return {FileState::decoded, std::move(*settings)};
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
    Log::line(std::string("Quillmere: saving settings failed: ") + error.what());
}

} // namespace

SettingsStore::SettingsStore(std::filesystem::path directory, CredentialStore& credentials)
    : m_directory(std::move(directory))
    , m_file(m_directory / fileName)
    , m_credentials(credentials)
    , m_observers(std::make_shared<Observation::Registry>())
{
    auto [state, settings] = load(m_file);
    m_settings = std::move(settings);
    m_loadedFromInvalidFile = state == FileState::undecodable;

    if (!m_settings.llmAPIKey.empty()) {
        // An older file still holds the key: move it into the credential store and out of the file.
        try {
            m_credentials.store(credentialService, credentialAccount(), m_settings.llmAPIKey);
            m_storedKey = m_settings.llmAPIKey;
        } catch (const CredentialStoreError& error) {
            logSaveFailure(error);
            return;
        }
        try {
            writeFileAtomically(m_file, encoded(m_settings));
        } catch (const std::system_error& error) {
            logSaveFailure(error);
        }
        return;
    }
    try {
        m_settings.llmAPIKey = m_credentials.read(credentialService, credentialAccount()).value_or("");
    } catch (const CredentialStoreError&) {
        // Nothing can be read back; a key typed now lasts for this run only.
    }
    m_storedKey = m_settings.llmAPIKey;
}

Settings SettingsStore::read(const std::filesystem::path& directory)
{
    return load(directory / fileName).second;
}

bool SettingsStore::apiKeyInMemoryOnly() const
{
    return !m_settings.llmAPIKey.empty() && m_settings.llmAPIKey != m_storedKey;
}

void SettingsStore::setSettings(Settings settings)
{
    if (settings == m_settings)
        return;
    m_settings = std::move(settings);
    save();
    notify();
}

void SettingsStore::update(const std::function<void(Settings&)>& change)
{
    const Settings before = m_settings;
    change(m_settings);
    if (m_settings != before)
        save();
    notify();
}

SettingsStore::Observation SettingsStore::observe(std::function<void()> observer)
{
    const std::uint64_t id = m_observers->nextId++;
    m_observers->observers.emplace(id, std::move(observer));
    return Observation(m_observers, id);
}

void SettingsStore::save()
{
    // The key and the file are kept apart: a credential store that cannot be reached must not stop
    // the other settings from being saved.
    if (m_settings.llmAPIKey != m_storedKey) {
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
    try {
        writeFileAtomically(m_file, encoded(m_settings));
        m_loadedFromInvalidFile = false;
    } catch (const std::system_error& error) {
        logSaveFailure(error);
    }
}

void SettingsStore::notify()
{
    std::vector<std::function<void()>> observers;
    observers.reserve(m_observers->observers.size());
    for (const auto& [id, observer] : m_observers->observers)
        observers.push_back(observer);
    for (const auto& observer : observers)
        observer();
}

std::string SettingsStore::credentialAccount() const
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(m_directory, error);
    std::string account = (error ? m_directory : absolute).lexically_normal().string();
    while (account.size() > 1 && account.back() == '/')
        account.pop_back();
    return account;
}

} // namespace quillmere
