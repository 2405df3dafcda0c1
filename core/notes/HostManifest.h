#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// The native messaging host manifest that lets Google Chrome, Chromium and Brave start the clip host
// for our extension: written, read and removed in each browser's "NativeMessagingHosts" folder.
// Google Chrome's file is the primary one, which the start looks at first. Holds nothing but the folder.
class HostManifest {
public:
    static constexpr std::string_view hostName = "de.orvanto.quillmere";
    // The identifier of our extension, fixed by the public key in extension/manifest.json.
    static constexpr std::string_view extensionID = "dmgphoemmfoijfboldgckpagbloijdop";
    // The clip host inside the application folder (the folder holding bundle.json).
    static constexpr std::string_view hostRelativePath = "quillmere-clip-host";

    // The browsers whose folders are written, in the order connect and disconnect act on them.
    enum class Browser {
        googleChrome,
        chromium,
        brave,
    };
    static constexpr std::array<Browser, 3> browsers{Browser::googleChrome, Browser::chromium, Browser::brave};

    // Far above what a manifest takes (a few hundred bytes).
    static constexpr std::size_t maxFileBytes = 64 * 1024;

    // The link as one browser's manifest makes it.
    struct State {
        enum class Kind {
            connected,
            notConnected,
            otherApp,   // the manifest names another host: `detail` is its path
            unreadable, // the manifest is not a file of ours to read: `detail` says which file and why
        };
        Kind kind = Kind::notConnected;
        std::string detail;

        friend bool operator==(const State&, const State&) = default;
    };

    // `configFolder` is the user's configuration folder ($XDG_CONFIG_HOME, by default ~/.config).
    explicit HostManifest(std::filesystem::path configFolder);
    // The current user's configuration folder.
    static HostManifest forCurrentUser();

    // "chrome-extension://" followed by the extension's identifier and "/": the one origin allowed.
    static std::string allowedOrigin();
    // The manifest's bytes for a host: an object with "allowed_origins", "description", "name", "path" and
    // "type" ("stdio"), pretty-printed, keys sorted, slashes not escaped.
    static std::string manifest(const std::filesystem::path& hostPath);

    // "<config>/google-chrome", "<config>/chromium" or "<config>/BraveSoftware/Brave-Browser", then
    // "NativeMessagingHosts/de.orvanto.quillmere.json".
    std::filesystem::path manifestURL(Browser browser) const;
    std::filesystem::path primaryURL() const { return manifestURL(Browser::googleChrome); }
    std::vector<std::filesystem::path> manifestURLs() const;

    // The "path" text of Google Chrome's manifest; nothing when the file is missing, not a JSON object or
    // without a text "path". A manifest is read as a file of ours (OwnFile) in its hosts folder, a folder
    // of ours: fails with OwnFile::Refused for a link (at the name or in the hosts folder's place), a
    // FIFO, a device or a file above maxFileBytes, and with std::system_error when it cannot be read.
    std::optional<std::string> installedPath() const;
    // What the browser's manifest says of the link to `hostPath`.
    State state(Browser browser, const std::filesystem::path& hostPath) const;

    // Writes the manifest into every browser's folder in order, each folder created with its parents
    // (0700) and each file replaced by name (OwnFile::replace, 0600), whatever had the name. The first
    // failure is thrown (std::system_error, std::filesystem::filesystem_error, or OwnFile::Refused when
    // the hosts folder is a link) and the later folders are not written.
    void connect(const std::filesystem::path& hostPath) const;
    // Removes each browser's manifest where one exists, in order; the first failure is thrown and the
    // later ones are not tried. A hosts folder that is a link fails with OwnFile::Refused: nothing is
    // removed where it points.
    void disconnect() const;

    // Whether the start-up refresh should rewrite the manifests: they name this host but Google Chrome's
    // is missing, or they name a host that is gone, or one inside another copy of this application
    // (`bundleId`). A manifest of another application, or none at all, is left alone; one that cannot be
    // read counts as none, and is logged with its path and why.
    bool isStale(const std::filesystem::path& hostPath, std::string_view bundleId) const;
    // Connects when stale and returns whether it wrote; a failure is logged, never thrown.
    bool refreshStale(const std::filesystem::path& hostPath, std::string_view bundleId) const;

private:
    std::filesystem::path m_configFolder;
};

} // namespace quillmere
