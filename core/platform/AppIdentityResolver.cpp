#include "core/platform/AppIdentityResolver.h"

#include "core/platform/AsciiCase.h"

#include <algorithm>
#include <array>

namespace quillmere {

namespace {

struct WellKnown {
    std::string_view key; // lower case: a WM_CLASS part, desktop-file id, Flatpak id or binary
    std::string_view bundleId;
    std::string_view name;
};

constexpr std::string_view chrome = "com.google.Chrome";
constexpr std::string_view brave = "com.brave.Browser";
constexpr std::string_view teams = AppIdentity::teamsBundleId;
constexpr std::string_view quillmere = AppIdentity::quillmereBundleId;

constexpr std::array wellKnown{
    WellKnown{"google-chrome", chrome, "Google Chrome"},
    WellKnown{"google-chrome-stable", chrome, "Google Chrome"},
    WellKnown{"google-chrome-beta", chrome, "Google Chrome"},
    WellKnown{"google-chrome-unstable", chrome, "Google Chrome"},
    WellKnown{"chrome", chrome, "Google Chrome"},
    WellKnown{"com.google.chrome", chrome, "Google Chrome"},
    WellKnown{"chromium", chrome, "Chromium"},
    WellKnown{"chromium-browser", chrome, "Chromium"},
    WellKnown{"org.chromium.chromium", chrome, "Chromium"},
    WellKnown{"brave-browser", brave, "Brave Browser"},
    WellKnown{"brave-browser-stable", brave, "Brave Browser"},
    WellKnown{"brave-browser-beta", brave, "Brave Browser"},
    WellKnown{"brave-browser-nightly", brave, "Brave Browser"},
    WellKnown{"brave", brave, "Brave Browser"},
    WellKnown{"com.brave.browser", brave, "Brave Browser"},
    WellKnown{"teams", teams, "Microsoft Teams"},
    WellKnown{"teams-insiders", teams, "Microsoft Teams"},
    WellKnown{"microsoft teams", teams, "Microsoft Teams"},
    WellKnown{"microsoft teams - preview", teams, "Microsoft Teams"},
    WellKnown{"com.microsoft.teams", teams, "Microsoft Teams"},
    WellKnown{"teams-for-linux", teams, "Teams for Linux"},
    WellKnown{"com.github.ismaelmartinez.teams_for_linux", teams, "Teams for Linux"},
    WellKnown{"quillmere", quillmere, AppIdentity::quillmereName},
    WellKnown{"de.orvanto.quillmere", quillmere, AppIdentity::quillmereName},
};

const WellKnown* findWellKnown(std::string_view clue)
{
    if (clue.empty())
        return nullptr;
    const std::string key = AsciiCase::lower(clue);
    for (const auto& known : wellKnown) {
        if (known.key == key)
            return &known;
    }
    return nullptr;
}

std::string withoutDesktopSuffix(std::string_view file)
{
    constexpr std::string_view suffix = ".desktop";
    if (file.ends_with(suffix))
        file.remove_suffix(suffix.size());
    return std::string(file);
}

std::string fallbackName(const AppClues& clues, const std::string& id)
{
    if (!clues.wmClassName.empty())
        return clues.wmClassName;
    if (!clues.binary.empty())
        return clues.binary;
    return id;
}

} // namespace

AppIdentityResolver::AppIdentityResolver(DesktopEntries entries)
    : m_entries(std::move(entries))
{
}

std::optional<AppIdentity> AppIdentityResolver::resolve(const AppClues& clues) const
{
    const std::string kdeDesktopId = withoutDesktopSuffix(clues.kdeDesktopFile);
    for (const std::string* clue : {&clues.gtkApplicationId, &kdeDesktopId, &clues.flatpakId, &clues.wmClassName,
                                    &clues.wmClassInstance, &clues.binary}) {
        if (const WellKnown* known = findWellKnown(*clue))
            return AppIdentity{std::string(known->bundleId), std::string(known->name)};
    }

    const auto named = [&](const std::string& id, const DesktopEntry* entry) {
        return AppIdentity{id, entry && !entry->name.empty() ? entry->name : fallbackName(clues, id)};
    };
    for (const std::string* hint : {&clues.gtkApplicationId, &kdeDesktopId}) {
        if (!hint->empty())
            return named(*hint, m_entries.byId(*hint));
    }
    for (const DesktopEntry* entry : {m_entries.byWmClass(clues.wmClassName), m_entries.byWmClass(clues.wmClassInstance),
                                      m_entries.byId(clues.flatpakId), m_entries.byIdIgnoringCase(clues.wmClassName),
                                      m_entries.byIdIgnoringCase(clues.wmClassInstance),
                                      m_entries.byExecutable(clues.binary)}) {
        if (entry)
            return named(entry->id, entry);
    }
    for (const std::string* id : {&clues.flatpakId, &clues.wmClassName, &clues.binary}) {
        if (!id->empty())
            return named(*id, nullptr);
    }
    return std::nullopt;
}

std::vector<std::string> AppIdentityResolver::installedNames(std::string_view bundleId) const
{
    std::vector<std::string> names;
    for (const DesktopEntry& entry : m_entries.all()) {
        // An entry's id is the desktop-file hint its windows may carry.
        const auto identity = resolve({.kdeDesktopFile = entry.id, .wmClassName = entry.startupWmClass, .binary = entry.executable});
        if (identity && identity->bundleId == bundleId
            && std::find(names.begin(), names.end(), identity->name) == names.end())
            names.push_back(identity->name);
    }
    return names;
}

} // namespace quillmere
