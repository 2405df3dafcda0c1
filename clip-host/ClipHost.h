#pragma once

#include "core/notes/ClipReply.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// One run of the native messaging host: reads one clip from the browser, stores it in the data folder
// of the application that holds this program (or of "--data-directory"), tells a running application,
// and gives the reply for the browser. Never takes the data folder's lock and never touches the
// credential store.
class ClipHost {
public:
    static constexpr std::string_view dataDirectoryOption = "--data-directory";
    static constexpr std::string_view notInsideMessage = "The clip host is not inside Quillmere";
    static constexpr std::string_view unreadablePrefix = "Quillmere could not read the clip: ";
    static constexpr std::string_view openFailedPrefix = "Opening the Quillmere database failed: ";
    static constexpr std::string_view foreignOriginMessage = "Quillmere takes clips only from its own extension";
    static constexpr std::string_view settingsUnreadableMessage =
        "Quillmere cannot read its settings, so it stores no clips until they are repaired in Quillmere's settings";
    // How long a clip waits for the application's write to end; well past what a browser waits for a
    // first answer, so a busy application delays a clip instead of losing it.
    static constexpr std::chrono::milliseconds defaultWriteWait{30'000};

    // `arguments` as the program got them, its own path first; the browser passes the caller's origin
    // second. `executable` is this program's file, symbolic links resolved.
    ClipHost(std::vector<std::string> arguments, std::filesystem::path executable,
             std::chrono::milliseconds writeWait = defaultWriteWait);

    // Reads one framed message from `input` and handles it. Never fails.
    ClipReply run(int input) const;

    // The id of the application folder that holds the program; nothing outside one.
    const std::optional<std::string>& appBundleId() const { return m_appBundleId; }
    // The folder named after the first "--data-directory" (tilde expanded), else the application's
    // data folder; nothing outside an application without the option.
    const std::optional<std::filesystem::path>& dataDirectory() const { return m_dataDirectory; }

private:
    ClipReply store(std::string& body) const;

    std::vector<std::string> m_arguments;
    std::optional<std::string> m_appBundleId;
    std::optional<std::filesystem::path> m_dataDirectory;
    std::chrono::milliseconds m_writeWait;
};

} // namespace quillmere
