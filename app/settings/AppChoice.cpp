#include "app/settings/AppChoice.h"

#include "core/platform/AppIdentity.h"
#include "core/platform/AppIdentityResolver.h"
#include "core/platform/DesktopEntries.h"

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

// Letters without regard to case, runs of digits by their value ("app 9" before "App 10").
bool comesBefore(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            const QString runA = a.mid(startA, i - startA);
            const QString runB = b.mid(startB, j - startB);
            // Compare by value: strip leading zeros, then by length, then digit by digit.
            qsizetype za = 0;
            while (za + 1 < runA.size() && runA[za] == u'0')
                ++za;
            qsizetype zb = 0;
            while (zb + 1 < runB.size() && runB[zb] == u'0')
                ++zb;
            const QStringView valueA = QStringView(runA).mid(za);
            const QStringView valueB = QStringView(runB).mid(zb);
            if (valueA.size() != valueB.size())
                return valueA.size() < valueB.size();
            if (const int order = valueA.compare(valueB); order != 0)
                return order < 0;
            continue;
        }
        const QChar ca = a[i].toCaseFolded();
        const QChar cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    return (a.size() - i) < (b.size() - j);
}

} // namespace

void AppChoice::sortByName(std::vector<AppChoice>& choices)
{
    std::stable_sort(choices.begin(), choices.end(), [](const AppChoice& a, const AppChoice& b) {
        return comesBefore(QString::fromStdString(a.name), QString::fromStdString(b.name));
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
