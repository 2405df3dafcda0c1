#include "app/settings/AppChoice.h"

#include "core/platform/AppIdentity.h"
#include "core/platform/AppIdentityResolver.h"
#include "core/platform/DesktopEntries.h"

#include <QCollator>
#include <QString>

#include <algorithm>
#include <set>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere {

namespace {

void addUnique(std::vector<AppChoice>& choices, std::set<AppChoice>& seen, AppChoice choice)
{
    if (choice.bundleId.empty() || choice.bundleId == AppIdentity::quillmereBundleId)
        return;
    if (seen.insert(choice).second)
        choices.push_back(std::move(choice));
}

} // namespace

void AppChoice::sortByName(std::vector<AppChoice>& choices)
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(choices.begin(), choices.end(), [&collator](const AppChoice& a, const AppChoice& b) {
        return collator.compare(QString::fromStdString(a.name), QString::fromStdString(b.name)) < 0;
    });
}

std::vector<AppChoice> AppChoice::installed(const DesktopEntries& entries, const AppIdentityResolver& resolver)
{
    std::vector<AppChoice> choices;
    std::set<AppChoice> seen;
    for (const DesktopEntry& entry : entries.all()) {
        if (entry.hidden)
            continue;
        AppClues clues;
        clues.kdeDesktopFile = entry.id;
        clues.binary = entry.executable;
        if (const auto identity = resolver.resolve(clues))
            addUnique(choices, seen, {identity->bundleId, identity->name});
    }
    sortByName(choices);
    return choices;
}

std::vector<AppChoice> AppChoice::running(const AppIdentityResolver& resolver, const std::filesystem::path& procFolder)
{
    std::vector<AppChoice> choices;
    std::set<AppChoice> seen;
    std::error_code error;
    const uid_t self = ::getuid();
    for (auto it = std::filesystem::directory_iterator(procFolder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        struct stat info {};
        if (::stat(it->path().c_str(), &info) != 0 || info.st_uid != self)
            continue;
        std::error_code linkError;
        const auto executable = std::filesystem::read_symlink(it->path() / "exe", linkError);
        if (linkError)
            continue;
        AppClues clues;
        clues.binary = executable.filename().string();
        const auto identity = resolver.resolve(clues);
        if (identity && resolver.isInstalled(identity->bundleId))
            addUnique(choices, seen, {identity->bundleId, identity->name});
    }
    sortByName(choices);
    return choices;
}

} // namespace quillmere
