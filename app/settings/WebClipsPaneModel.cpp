#include "app/settings/WebClipsPaneModel.h"

#include <algorithm>

namespace quillmere {

namespace {

std::string browserName(HostManifest::Browser browser)
{
    switch (browser) {
    case HostManifest::Browser::googleChrome: return "Google Chrome";
    case HostManifest::Browser::chromium: return "Chromium";
    case HostManifest::Browser::brave: return "Brave";
    }
    return {};
}

std::string stateText(const HostManifest::State& state)
{
    switch (state.kind) {
    case HostManifest::State::Kind::connected: return "Connected";
    case HostManifest::State::Kind::notConnected: return "Not connected";
    case HostManifest::State::Kind::otherApp: return "Connected to another Quillmere: " + state.detail;
    case HostManifest::State::Kind::unreadable: return "Cannot be read: " + state.detail + ". Connect replaces it.";
    }
    return {};
}

// "Chromium", "Google Chrome and Brave", "Google Chrome, Chromium and Brave".
std::string namesOf(const std::vector<HostManifest::Browser>& browsers)
{
    std::string names;
    for (std::size_t i = 0; i < browsers.size(); ++i) {
        if (i > 0)
            names += i + 1 == browsers.size() ? " and " : ", ";
        names += browserName(browsers[i]);
    }
    return names;
}

} // namespace

const std::string_view WebClipsPaneModel::clipShortcut = QUILLMERE_CLIP_SHORTCUT;

WebClipsPaneModel::WebClipsPaneModel(HostManifest manifest, std::filesystem::path hostPath,
                                     std::optional<std::filesystem::path> extensionFolder, QObject* parent)
    : QObject(parent)
    , m_manifest(std::move(manifest))
    , m_hostPath(std::move(hostPath))
    , m_extensionFolder(std::move(extensionFolder))
{
}

std::vector<WebClipsPaneModel::StateLine> WebClipsPaneModel::stateLines() const
{
    // The states in the order of their first browser, each with the browsers it holds for.
    std::vector<std::pair<HostManifest::State, std::vector<HostManifest::Browser>>> groups;
    for (const HostManifest::Browser browser : HostManifest::browsers) {
        const HostManifest::State state = m_manifest.state(browser, m_hostPath);
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == state; });
        if (group == groups.end())
            groups.push_back({state, {browser}});
        else
            group->second.push_back(browser);
    }
    std::vector<StateLine> lines;
    for (const auto& [state, browsers] : groups) {
        const bool connected = state.kind == HostManifest::State::Kind::connected;
        lines.push_back({groups.size() == 1 ? stateText(state) : namesOf(browsers) + ": " + stateText(state), connected});
    }
    return lines;
}

bool WebClipsPaneModel::isConnected() const
{
    const std::vector<StateLine> lines = stateLines();
    return lines.size() == 1 && lines.front().connected;
}

std::string WebClipsPaneModel::buttonText() const
{
    return isConnected() ? "Disconnect" : "Connect";
}

void WebClipsPaneModel::pressButton()
{
    try {
        if (isConnected())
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
