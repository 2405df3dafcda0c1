#include "core/platform/Preferences.h"

#include "core/base/Folders.h"
#include "core/base/Log.h"
#include "core/base/OwnFile.h"
#include "core/platform/HomeFolder.h"

#include <condition_variable>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace quillmere {

namespace {

bool isFolderName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

// Equal and of the same kind: 1 and 1.0 read differently (integer() and number()); a whole number read
// from the file and the same one set are the same.
bool isSameValue(const Json::Value& a, const Json::Value& b)
{
    const bool sameKind = a.is_number_integer() ? b.is_number_integer() : a.type() == b.type();
    return sameKind && a == b;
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

struct Preferences::Writing {
    std::filesystem::path file;
    FileWrite write;
    std::mutex mutex;
    std::condition_variable wake;    // content queued, or the end asked for
    std::condition_variable settled; // a write ended
    std::optional<std::string> queued; // the newest content not taken yet
    bool busy = false;                 // a write is under way
    bool ending = false;
    // What has the name could not be read: it is moved aside before the first write.
    bool setAsideFirst = false;

    // Puts the bytes at the file; what fails is logged. False when the file could not be set aside.
    bool put(const std::string& bytes, bool setAside)
    {
        try {
            // The configuration folder is the desktop's; the application's folder in it is ours.
            createOwnFolders(file.parent_path().parent_path(), file.parent_path(), 0700);
            if (setAside) {
                try {
                    const auto aside = OwnFile::setAside(file);
                    Log::line("Quillmere: moved the preferences file that could not be read to " + aside.string());
                } catch (const std::system_error& error) {
                    if (error.code() != std::errc::no_such_file_or_directory) // gone since
                        throw;
                }
            }
        } catch (const std::exception& error) {
            Log::failure("writing preferences", error);
            return !setAside;
        }
        try {
            write(file, bytes);
        } catch (const std::exception& error) {
            Log::failure("writing preferences", error);
        }
        return true;
    }

    static void run(const std::shared_ptr<Writing>& writing)
    {
        std::unique_lock lock(writing->mutex);
        for (;;) {
            writing->wake.wait(lock, [&] { return writing->queued || writing->ending; });
            // At the end, what is still queued is written first.
            if (!writing->queued)
                return;
            const std::string bytes = std::move(*writing->queued);
            writing->queued.reset();
            const bool setAside = std::exchange(writing->setAsideFirst, false);
            writing->busy = true;
            lock.unlock();
            const bool setAsideDone = writing->put(bytes, setAside);
            lock.lock();
            // The unreadable file still has the name: it is tried again before the next write.
            if (!setAsideDone)
                writing->setAsideFirst = true;
            writing->busy = false;
            writing->settled.notify_all();
        }
    }
};

std::filesystem::path Preferences::defaultFolder()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return config;
    return homeFolder() / ".config";
}

Preferences::Preferences(std::filesystem::path folder, std::string applicationId)
    : Preferences(std::move(folder), std::move(applicationId),
                  [](const std::filesystem::path& file, std::string_view bytes) { OwnFile::replace(file, bytes, 0600); })
{
}

Preferences::Preferences(std::filesystem::path folder, std::string applicationId, FileWrite write)
    : m_writing(std::make_shared<Writing>())
{
    if (!isFolderName(applicationId))
        throw std::invalid_argument("not an application id: " + applicationId);
    m_file = std::move(folder) / applicationId / "preferences.json";
    Loaded loaded = load(m_file);
    m_values = std::move(loaded.values);
    m_writing->file = m_file;
    m_writing->write = std::move(write);
    m_writing->setAsideFirst = loaded.unusable;
}

Preferences::~Preferences()
{
    if (!m_writer.joinable())
        return;
    const bool settled = flush(endWait);
    {
        std::lock_guard lock(m_writing->mutex);
        m_writing->ending = true;
    }
    m_writing->wake.notify_all();
    // A write the disk holds up is never waited for: the thread ends after it, holding what it writes.
    if (!settled)
        m_writer.detach();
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

bool Preferences::flush(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_writing->mutex);
    return m_writing->settled.wait_for(lock, limit, [&] { return !m_writing->queued && !m_writing->busy; });
}

void Preferences::change(std::string_view key, Json::Value value)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (value.is_null()) {
        if (found == m_values.end())
            return;
        m_values.erase(found);
    } else {
        if (found != m_values.end() && isSameValue(*found, value))
            return;
        m_values[std::string(key)] = std::move(value);
    }
    // Under the values' lock, so that the queue takes the contents in the order of the changes.
    {
        std::lock_guard queue(m_writing->mutex);
        m_writing->queued = Json::pretty(m_values) + "\n";
    }
    m_writing->wake.notify_one();
    if (m_writer.joinable())
        return;
    try {
        m_writer = std::jthread([writing = m_writing] { Writing::run(writing); });
    } catch (const std::system_error& error) {
        // No thread to be had: the values stay in memory, and the next change tries again.
        Log::failure("writing preferences", error);
    }
}

} // namespace quillmere
