#pragma once

#include "core/notes/HostManifest.h"

#include <QObject>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// The Web Clips pane: whether the browsers' link to the clip host is installed for this copy of the
// application, connecting and disconnecting it, and where the extension to load is. Reads the
// manifest afresh on every question; keeps only the last error.
class WebClipsPaneModel final : public QObject {
    Q_OBJECT

public:
    // Which browsers the link serves here: Chrome, Chromium and Brave each read their own folder.
    static constexpr std::string_view browsersText = "Google Chrome, Chromium and Brave";
    static constexpr std::string_view browsersFooter =
        "Connect installs the link between the browsers and Quillmere. Google Chrome, Chromium and Brave each "
        "read their own copy of the link, and Connect writes all three. Clips are stored also when Quillmere "
        "is not running.";

    // The key the extension binds to clipping the page, as its manifest writes it ("Alt+Shift+K").
    static const std::string_view clipShortcut;

    WebClipsPaneModel(HostManifest manifest, std::filesystem::path hostPath,
                      std::optional<std::filesystem::path> extensionFolder, QObject* parent = nullptr);

    // What holds for the browsers Connect writes for: one line while they all agree ("Connected"), else
    // a line for each state, naming its browsers ("Chromium: Cannot be read: … Connect replaces it.").
    struct StateLine {
        std::string text;
        bool connected = false;

        friend bool operator==(const StateLine&, const StateLine&) = default;
    };
    std::vector<StateLine> stateLines() const;
    // Whether every browser's manifest names this copy's clip host.
    bool isConnected() const;
    // "Connect", or "Disconnect" while connected.
    std::string buttonText() const;
    void pressButton();
    const std::optional<std::string>& errorMessage() const { return m_errorMessage; }
    void dismissError();
    const std::optional<std::filesystem::path>& extensionFolder() const { return m_extensionFolder; }

Q_SIGNALS:
    void changed();

private:
    HostManifest m_manifest;
    std::filesystem::path m_hostPath;
    std::optional<std::filesystem::path> m_extensionFolder;
    std::optional<std::string> m_errorMessage;
};

} // namespace quillmere
