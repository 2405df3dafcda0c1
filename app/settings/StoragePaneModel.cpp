#include "app/settings/StoragePaneModel.h"

#include "app/settings/PaneChoices.h"
#include "app/shell/AppModel.h"
#include "app/shell/AppStatus.h"
#include "core/base/AppClock.h"
#include "core/base/Log.h"
#include "core/base/TimeZone.h"
#include "core/capture/ScreenshotStore.h"
#include "core/day/Retention.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/DataDirectory.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <thread>

namespace quillmere {

namespace {

// Runs `work` on the main thread while `target` lives.
template <typename Work>
void postTo(const QPointer<StoragePaneModel>& target, Work work)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [target, work] { if (target) work(*target); }, Qt::QueuedConnection);
}

} // namespace

StoragePaneModel::StoragePaneModel(AppModel& model, const AppClock& clock, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_clock(clock)
{
    connect(&m_model, &AppModel::stateChanged, this, &StoragePaneModel::changed);
    connect(&m_model, &AppModel::storageVersionChanged, this, &StoragePaneModel::recomputeUsage);
}

StoragePaneModel::~StoragePaneModel() { m_usageStop.request_stop(); }

std::vector<StoragePaneModel::FolderRow> StoragePaneModel::folderRows() const
{
    if (!showsRestart())
        return {{"Location", m_model.configuredDataDirectory()}};
    return {{"In use", m_model.dataDirectory()}, {"After restart", m_model.configuredDataDirectory()}};
}

bool StoragePaneModel::showsRestart() const
{
    return !DataDirectory::isSameLocation(m_model.configuredDataDirectory(), m_model.dataDirectory());
}

void StoragePaneModel::chooseFolder(const std::filesystem::path& folder)
{
    DataDirectory::setOverride(folder, m_model.preferences());
    m_model.setConfiguredDataDirectory(DataDirectory::resolve(m_model.preferences()));
    m_model.setRestartError(std::nullopt);
    Q_EMIT changed();
}

void StoragePaneModel::useDefault()
{
    DataDirectory::setOverride(std::nullopt, m_model.preferences());
    m_model.setConfiguredDataDirectory(DataDirectory::resolve(m_model.preferences()));
    m_model.setRestartError(std::nullopt);
    Q_EMIT changed();
}

void StoragePaneModel::restart()
{
    std::vector<std::string> lost = m_model.workLostByRestart();
    if (lost.empty()) {
        m_model.relaunch();
        return;
    }
    m_restartInterruptions = std::move(lost);
    Q_EMIT changed();
}

std::string StoragePaneModel::restartAlertText() const
{
    std::string text = "Restarting ends:";
    if (m_restartInterruptions) {
        for (const std::string& entry : *m_restartInterruptions)
            text += "\n• " + entry;
    }
    return text;
}

void StoragePaneModel::confirmRestart()
{
    m_restartInterruptions.reset();
    m_model.relaunch();
    Q_EMIT changed();
}

void StoragePaneModel::dismissRestart()
{
    m_restartInterruptions.reset();
    Q_EMIT changed();
}

std::vector<std::string> StoragePaneModel::errorLines() const
{
    std::vector<std::string> lines;
    if (m_model.restartError())
        lines.push_back(*m_model.restartError());
    if (m_model.dataDirectoryInUse())
        lines.emplace_back(inUseText);
    else if (m_model.startupError())
        lines.push_back(*m_model.startupError());
    if (m_model.screenshotStorageFailure())
        lines.push_back(AppStatus::screenshotsNotStoredText(*m_model.screenshotStorageFailure()));
    return lines;
}

bool StoragePaneModel::showsSize(DiskUsage::Category category) const
{
    return category != DiskUsage::Category::screenshots || !m_model.screenshotStorageFailure();
}

void StoragePaneModel::recomputeUsage()
{
    m_usageStop.request_stop();
    m_usageStop = std::stop_source();
    m_usage.reset();
    Q_EMIT changed();
    QPointer<StoragePaneModel> self(this);
    std::thread([self, folder = m_model.dataDirectory(), stop = m_usageStop.get_token()] {
        std::optional<DiskUsage> usage;
        try {
            usage = DiskUsage::calculate(folder, stop);
        } catch (const std::exception&) {
            return; // cancelled, or unreadable: the sizes stay unknown until the next run
        }
        postTo(self, [usage, stop](StoragePaneModel& pane) {
            if (stop.stop_requested())
                return;
            pane.m_usage = usage;
            Q_EMIT pane.changed();
        });
    }).detach();
}

bool StoragePaneModel::hasRetention() const
{
    const SettingsStore* store = m_model.settingsStore();
    return store && !store->loadedFromInvalidFile();
}

std::int64_t StoragePaneModel::retentionDays(RetentionCategory category) const
{
    if (!m_model.settingsStore())
        return 0;
    return m_model.settingsStore()->settings().*retentionDaysField(category);
}

std::vector<std::int64_t> StoragePaneModel::retentionChoices(RetentionCategory category) const
{
    return PaneChoices::choicesIncluding(PaneChoices::retentionChoices(category), retentionDays(category));
}

void StoragePaneModel::chooseRetention(RetentionCategory category, std::int64_t days)
{
    if (!hasRetention() || days == retentionDays(category) || m_planning)
        return;
    m_retentionError.reset();
    if (!m_model.screenshotStore() || !m_model.database()) {
        m_model.settingsStore()->update([category, days](Settings& settings) { settings.*retentionDaysField(category) = days; });
        Q_EMIT changed();
        return;
    }
    m_planning = true;
    Q_EMIT changed();
    QPointer<StoragePaneModel> self(this);
    std::thread([self, category, days, database = m_model.database(), folder = m_model.dataDirectory(),
                 now = m_clock.now()] {
        std::optional<std::pair<std::int64_t, std::int64_t>> summary;
        std::optional<std::string> failure;
        try {
            Retention retention(ScreenshotStore(database), folder, TimeZone::current());
            const RetentionPlan::Summary counted = retention.plan(category, days, now).summary();
            summary = std::make_pair(counted.files, counted.bytes);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        postTo(self, [category, days, summary, failure](StoragePaneModel& pane) {
            pane.planned(category, days, summary, failure);
        });
    }).detach();
}

void StoragePaneModel::planned(RetentionCategory category, std::int64_t days,
                               std::optional<std::pair<std::int64_t, std::int64_t>> summary,
                               std::optional<std::string> failure)
{
    m_planning = false;
    // A plan that failed cannot say what would be deleted: nothing is applied without asking.
    if (failure) {
        m_retentionError = "Keeping " + PaneChoices::periodText(category, days) +
                           " was not applied: what it would delete could not be checked (" + *failure + ").";
        Log::line("Quillmere: retention plan failed: " + *failure);
        Q_EMIT changed();
        return;
    }
    if (!summary || summary->first == 0) {
        applyRetention(category, days);
        return;
    }
    m_confirmation = Confirmation{category, days, summary->first, summary->second};
    Q_EMIT changed();
}

void StoragePaneModel::applyRetention(RetentionCategory category, std::int64_t days)
{
    if (SettingsStore* store = m_model.settingsStore())
        store->update([category, days](Settings& settings) { settings.*retentionDaysField(category) = days; });
    m_model.runRetention(category);
    Q_EMIT changed();
}

std::string StoragePaneModel::confirmationTitle() const
{
    if (!m_confirmation)
        return {};
    return "Delete " + QLocale().toString(static_cast<qlonglong>(m_confirmation->files)).toStdString() +
           (m_confirmation->files == 1 ? " file" : " files") + " (" + byteText(m_confirmation->bytes) + ")?";
}

std::string StoragePaneModel::confirmationMessage() const
{
    if (!m_confirmation)
        return {};
    return "Keeping " + PaneChoices::periodText(m_confirmation->category, m_confirmation->days) +
           " deletes these files now. This cannot be undone.";
}

void StoragePaneModel::confirmDeletion()
{
    if (!m_confirmation)
        return;
    const Confirmation confirmed = *m_confirmation;
    m_confirmation.reset();
    applyRetention(confirmed.category, confirmed.days);
}

void StoragePaneModel::cancelDeletion()
{
    m_confirmation.reset();
    Q_EMIT changed();
}

std::optional<std::int64_t> StoragePaneModel::otherBytes() const
{
    if (!m_usage)
        return std::nullopt;
    std::int64_t listed = 0;
    for (const auto& [category, bytes] : m_usage->bytes())
        listed += bytes;
    return std::max<std::int64_t>(0, m_usage->total() - listed);
}

std::string StoragePaneModel::byteText(std::int64_t bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat).toStdString();
}

} // namespace quillmere
