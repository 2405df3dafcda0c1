#pragma once

#include "core/base/Json.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// The user defaults of one application: machine-local start-up and window choices, kept as one JSON
// object in `<folder>/<application id>/preferences.json`. Safe to use from any thread.
class Preferences {
public:
    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    static std::filesystem::path defaultFolder();

    // Far above what the window and start-up choices take (a few hundred bytes).
    static constexpr std::size_t maxFileBytes = 1024 * 1024;

    // Reads the file of `applicationId` once, as a file of ours (OwnFile); a missing file gives no values.
    // A file that cannot be read or taken in (a link, a FIFO, a device, too large, not a JSON object, a
    // read that fails) gives no values, is logged with its path and why, and is set aside by the first
    // change (see OwnFile::setAside), so what it held is not lost. Fails with std::invalid_argument when the id
    // cannot name a folder (empty, ".", "..", or with "/").
    Preferences(std::filesystem::path folder, std::string applicationId);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Each reading gives nothing when the key is missing or holds another kind of value.
    std::optional<std::string> text(std::string_view key) const;
    std::optional<bool> flag(std::string_view key) const;
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;

    // Each change is kept in memory and written at once: the whole file replaced (OwnFile::replace) with
    // mode 0600, its folders created with 0700. A failed write throws std::system_error (OwnFile::Refused
    // when the application's folder is a link); the change stays in memory.
    void setText(std::string_view key, std::string_view value);
    void setFlag(std::string_view key, bool value);
    void setInteger(std::string_view key, std::int64_t value);
    void setNumber(std::string_view key, double value);
    void remove(std::string_view key);

    const std::filesystem::path& filePath() const { return m_file; }

private:
    void change(std::string_view key, Json::Value value);

    std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    Json::Value m_values;
    bool m_setAsideBeforeWriting = false;
};

} // namespace quillmere
