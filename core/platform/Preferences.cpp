#include "core/platform/Preferences.h"

#include "core/base/Folders.h"
#include "core/base/Log.h"
#include "core/base/OwnFile.h"
#include "core/platform/HomeFolder.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace quillmere {

namespace {

bool isFolderName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

struct Loaded {
    Json::Value values = Json::Value::object();
    bool unusable = false; // something has the name that cannot be read or taken in
};

Loaded load(const std::filesystem::path& file)
{
    std::optional<std::string> bytes;
    try {
        bytes = OwnFile::read(file, Preferences::maxFileBytes);
    } catch (const OwnFile::Refused& refused) {
        Log::failure("reading preferences", refused);
        return {Json::Value::object(), true};
    } catch (const std::system_error& error) {
        // Nothing says what it holds: it is kept like a damaged one.
        Log::failure("reading preferences", error);
        return {Json::Value::object(), true};
    }
    if (!bytes)
        return {};
    if (auto value = Json::parse(*bytes); value && value->is_object())
        return {std::move(*value), false};
    Log::failure("reading preferences", file.string() + " is not a JSON object");
    return {Json::Value::object(), true};
}

} // namespace

std::filesystem::path Preferences::defaultFolder()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    return homeFolder() / ".config";
}

Preferences::Preferences(std::filesystem::path folder, std::string applicationId)
{
    if (!isFolderName(applicationId))
        throw std::invalid_argument("not an application id: " + applicationId);
    m_file = std::move(folder) / applicationId / "preferences.json";
    Loaded loaded = load(m_file);
    m_values = std::move(loaded.values);
    m_setAsideBeforeWriting = loaded.unusable;
}

std::optional<std::string> Preferences::text(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

std::optional<bool> Preferences::flag(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end() || !found->is_boolean())
        return std::nullopt;
    return found->get<bool>();
}

std::optional<std::int64_t> Preferences::integer(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end() || !found->is_number_integer())
        return std::nullopt;
    if (found->is_number_unsigned() && found->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    return found->get<std::int64_t>();
}

std::optional<double> Preferences::number(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end() || !found->is_number())
        return std::nullopt;
    return found->get<double>();
}

void Preferences::setText(std::string_view key, std::string_view value)
{
    change(key, Json::Value(std::string(value)));
}

void Preferences::setFlag(std::string_view key, bool value)
{
    change(key, Json::Value(value));
}

void Preferences::setInteger(std::string_view key, std::int64_t value)
{
    change(key, Json::Value(value));
}

void Preferences::setNumber(std::string_view key, double value)
{
    change(key, Json::Value(value));
}

void Preferences::remove(std::string_view key)
{
    change(key, Json::Value());
}

void Preferences::change(std::string_view key, Json::Value value)
{
    std::lock_guard lock(m_mutex);
    if (value.is_null())
        m_values.erase(std::string(key));
    else
        m_values[std::string(key)] = std::move(value);
    // The configuration folder is the desktop's; the application's folder in it is ours.
    createOwnFolders(m_file.parent_path().parent_path(), m_file.parent_path(), 0700);
    if (m_setAsideBeforeWriting) {
        try {
            const auto aside = OwnFile::setAside(m_file);
            Log::line("Quillmere: moved the preferences file that could not be read to " + aside.string());
        } catch (const std::system_error& error) {
            if (error.code() != std::errc::no_such_file_or_directory) // gone since
                throw;
        }
        m_setAsideBeforeWriting = false;
    }
    OwnFile::replace(m_file, Json::pretty(m_values) + "\n", 0600);
}

} // namespace quillmere
