#pragma once

#include "core/base/Json.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace quillmere {

// The user defaults of one application: machine-local start-up and window choices, kept as one JSON
// object in `<folder>/<application id>/preferences.json`. Safe to use from any thread.
//
// A change is kept in memory at once and written by a thread of its own, so that no caller waits for
// the disk: writes land in the order of the changes, and when changes come faster than the disk takes
// them only the newest content is written (nothing older lands after it).
class Preferences {
public:
    // Puts the whole file's bytes at the path, on the writing thread; fails with std::system_error.
    using FileWrite = std::function<void(const std::filesystem::path& file, std::string_view bytes)>;

    // $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    static std::filesystem::path defaultFolder();

    // Far above what the window and start-up choices take (a few hundred bytes).
    static constexpr std::size_t maxFileBytes = 1024 * 1024;
    // How long the destructor waits for the writes still queued.
    static constexpr std::chrono::milliseconds endWait{1000};

    // Reads the file of `applicationId` once, as a file of ours (OwnFile); a missing file gives no values.
    // A file that cannot be read or taken in (a link, a FIFO, a device, too large, not a JSON object, a
    // read that fails) gives no values, is logged with its path and why, and is set aside by the first
    // change (see OwnFile::setAside), so what it held is not lost. Fails with std::invalid_argument when the id
    // cannot name a folder (empty, ".", "..", or with "/").
    Preferences(std::filesystem::path folder, std::string applicationId);
    // The same with `write` putting the bytes in place of OwnFile::replace (mode 0600).
    Preferences(std::filesystem::path folder, std::string applicationId, FileWrite write);
    // Waits for the queued writes, endWait at most; a write the disk holds up longer ends on its own.
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Each reading gives nothing when the key is missing or holds another kind of value.
    std::optional<std::string> text(std::string_view key) const;
    std::optional<bool> flag(std::string_view key) const;
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;

    // A change that leaves the values as they are writes nothing. Any other is read back at once and
    // queued for the writing thread, which replaces the whole file (OwnFile::replace) with mode 0600,
    // its folders created with 0700. A write that fails (OwnFile::Refused when the application's folder
    // is a link, std::system_error) is logged with the file and why; the values stay in memory and the
    // next change writes them all.
    void setText(std::string_view key, std::string_view value);
    void setFlag(std::string_view key, bool value);
    void setInteger(std::string_view key, std::int64_t value);
    void setNumber(std::string_view key, double value);
    void remove(std::string_view key);

    // Waits until every change made so far has been written or has failed, `limit` at most; false when
    // one was still queued or being written then.
    bool flush(std::chrono::milliseconds limit);

    const std::filesystem::path& filePath() const { return m_file; }

private:
    struct Writing;

    void change(std::string_view key, Json::Value value);

    std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    Json::Value m_values;
    // Shared with the writing thread, which may outlive this object by the write the disk holds up.
    std::shared_ptr<Writing> m_writing;
    std::jthread m_writer; // started by the first change
};

} // namespace quillmere
