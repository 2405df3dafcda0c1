#include "app/overview/UrlOpening.h"

#include "app/overview/BrowserLaunch.h"
#include "app/overview/DayEntryList.h"
#include "core/base/Log.h"
#include "core/platform/DesktopEntries.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace quillmere {

namespace {

void openInDefaultBrowser(std::string_view url)
{
    if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(std::string(url)), QUrl::StrictMode)))
        Log::line("Quillmere: opening a page failed");
}

} // namespace

void openURL(std::string_view url, std::string_view bundleId)
{
    if (!DayEntryList::opensAsLink(url))
        return;
    if (const auto command = BrowserLaunch::commandFor(bundleId, url, DesktopEntries::dataFolders())) {
        QStringList arguments;
        for (std::size_t i = 1; i < command->size(); ++i)
            arguments << QString::fromStdString((*command)[i]);
        if (QProcess::startDetached(QString::fromStdString(command->front()), arguments))
            return;
    }
    openInDefaultBrowser(url);
}

void openClipURL(const Clip& clip)
{
    if (DayEntryList::opensAsLink(clip.url))
        openInDefaultBrowser(clip.url);
}

void openImageFile(const std::filesystem::path& file)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

} // namespace quillmere
