#include "app/shell/AppModel.h"

#include "app/shell/AppModelInternals.h"
#include "app/shell/FileWatch.h"
#include "core/base/Log.h"
#include "core/capture/AnalysisWorker.h"
#include "core/settings/SettingsStore.h"

namespace quillmere {

void AppModel::updateSettingsReadability()
{
    const bool unreadable = m_settingsStore && m_settingsStore->loadedFromInvalidFile();
    if (!unreadable && m_settingsWatch) {
        m_settingsWatch->deleteLater();
        m_settingsWatch = nullptr;
    } else if (unreadable && !m_settingsWatch) {
        m_settingsWatch = new FileWatch(m_settingsStore->fileURL(), [this] { settingsFileChanged(); }, this);
    }
    if (m_settingsUnreadable->exchange(unreadable) == unreadable)
        return;
    if (unreadable) {
        Log::line(std::string(AppStatus::settingsUnreadableText));
    } else {
        Log::line("Quillmere: the settings are readable again; screenshots and the model's work resume");
        // What was held back meanwhile: the queued screenshots, today's clips and meetings.
        if (m_analysisWorker)
            m_analysisWorker->signal();
        if (m_meetingTracker)
            resumeMeetingFollowUps();
        queuePageDigests();
    }
    Q_EMIT stateChanged();
}

void AppModel::settingsFileChanged()
{
    // The file is small and bounded (SettingsFile::maxBytes), so it is read here, on the main thread.
    if (!m_settingsStore || !m_settingsStore->reloadUnreadableFile())
        return;
    // The store's observer passes the mended record on to the services; without services, or when the
    // file broke elsewhere, this tells the windows.
    updateSettingsReadability();
    Q_EMIT stateChanged();
}

void AppModel::startSettingsFromDefaults()
{
    if (!m_settingsStore)
        return;
    m_settingsStore->startFromDefaults();
    // Also without services, whose settings observer would do it.
    updateSettingsReadability();
}

} // namespace quillmere
