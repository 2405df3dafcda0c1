#pragma once

#include "core/day/DiskUsage.h"
#include "core/day/RetentionCategory.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quillmere {

class AppClock;
class AppModel;

// The Storage pane: the data folder in use and the one for the next start (with the restart that
// switches), the disk usage by category, and how long files are kept, confirmed before a shorter
// period deletes files. Works without settings (no retention then).
class StoragePaneModel final : public QObject {
    Q_OBJECT

public:
    struct FolderRow {
        std::string label;
        std::filesystem::path folder;
        friend bool operator==(const FolderRow&, const FolderRow&) = default;
    };

    // A retention change that waits for the user's confirmation.
    struct Confirmation {
        RetentionCategory category;
        std::int64_t days;
        std::int64_t files;
        std::int64_t bytes;
        friend bool operator==(const Confirmation&, const Confirmation&) = default;
    };

    static constexpr std::string_view inUseText =
        "Another Quillmere is using this folder. Choose another folder, then Restart Now to record.";

    StoragePaneModel(AppModel& model, const AppClock& clock, QObject* parent = nullptr);
    ~StoragePaneModel() override;

    // "Location", or "In use" and "After restart" while they differ.
    std::vector<FolderRow> folderRows() const;
    bool showsRestart() const;
    void chooseFolder(const std::filesystem::path& folder);
    void useDefault();
    // Relaunches at once, or first asks when a restart would end running work.
    void restart();
    const std::optional<std::vector<std::string>>& restartInterruptions() const { return m_restartInterruptions; }
    std::string restartAlertText() const;
    void confirmRestart();
    void dismissRestart();
    // The red lines under the buttons: a failed restart, the folder in use or a failed start, and
    // screenshots that cannot be stored.
    std::vector<std::string> errorLines() const;

    // None while it is computed or after it failed.
    const std::optional<DiskUsage>& usage() const { return m_usage; }
    // False for the screenshots while they cannot be stored: their folder refuses, so what the walk
    // found there (nothing, through a link) says nothing of what it holds.
    bool showsSize(DiskUsage::Category category) const;
    // What the total holds beyond the listed categories (the settings, recordings, the lock), so the
    // rows add up to the total. None while the usage is unknown.
    std::optional<std::int64_t> otherBytes() const;
    void recomputeUsage();

    // Retention pickers exist only with readable settings.
    bool hasRetention() const;
    std::int64_t retentionDays(RetentionCategory category) const;
    std::vector<std::int64_t> retentionChoices(RetentionCategory category) const;
    // The user picked a period: stored at once, or planned first when files could be deleted.
    void chooseRetention(RetentionCategory category, std::int64_t days);
    const std::optional<Confirmation>& confirmation() const { return m_confirmation; }
    std::string confirmationTitle() const;
    std::string confirmationMessage() const;
    void confirmDeletion();
    void cancelDeletion();
    // Why a period was not changed: its plan failed. None otherwise.
    const std::optional<std::string>& retentionError() const { return m_retentionError; }
    // True while a plan runs.
    bool isPlanning() const { return m_planning; }

    static std::string byteText(std::int64_t bytes);

Q_SIGNALS:
    void changed();

private:
    void applyRetention(RetentionCategory category, std::int64_t days);
    void planned(RetentionCategory category, std::int64_t days, std::optional<std::pair<std::int64_t, std::int64_t>> summary,
                 std::optional<std::string> failure);

    AppModel& m_model;
    const AppClock& m_clock;
    std::optional<DiskUsage> m_usage;
    std::optional<Confirmation> m_confirmation;
    std::optional<std::vector<std::string>> m_restartInterruptions;
    std::optional<std::string> m_retentionError;
    bool m_planning = false;
    std::stop_source m_usageStop;
};

} // namespace quillmere
