#include "app/settings/WebClipsPaneModel.h"

namespace quillmere {

const std::string_view WebClipsPaneModel::clipShortcut = QUILLMERE_CLIP_SHORTCUT;

WebClipsPaneModel::WebClipsPaneModel(HostManifest manifest, std::filesystem::path hostPath,
                                     std::optional<std::filesystem::path> extensionFolder, QObject* parent)
    : QObject(parent)
    , m_manifest(std::move(manifest))
    , m_hostPath(std::move(hostPath))
    , m_extensionFolder(std::move(extensionFolder))
{
}

HostManifest::State WebClipsPaneModel::state() const { return m_manifest.state(m_hostPath); }

std::string WebClipsPaneModel::stateText() const
{
    const HostManifest::State current = state();
    switch (current.kind) {
    case HostManifest::State::Kind::connected: return "Connected";
    case HostManifest::State::Kind::notConnected: return "Not connected";
    case HostManifest::State::Kind::otherApp: return "Connected to another Quillmere: " + current.detail;
    case HostManifest::State::Kind::unreadable:
        return "Cannot be read: " + current.detail + ". Connect replaces it.";
    }
    return {};
}

std::string WebClipsPaneModel::buttonText() const
{
    return state().kind == HostManifest::State::Kind::connected ? "Disconnect" : "Connect";
}

void WebClipsPaneModel::pressButton()
{
    try {
        if (state().kind == HostManifest::State::Kind::connected)
            m_manifest.disconnect();
        else
            m_manifest.connect(m_hostPath);
    } catch (const std::exception& error) {
        m_errorMessage = error.what();
    }
    Q_EMIT changed();
}

void WebClipsPaneModel::dismissError()
{
    m_errorMessage.reset();
    Q_EMIT changed();
}

} // namespace quillmere
