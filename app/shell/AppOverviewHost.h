#pragma once

#include "app/overview/OverviewHost.h"

#include <optional>
#include <string>

namespace quillmere {

class AppModel;

// The application model as the overview model sees it.
class AppOverviewHost final : public OverviewHost {
public:
    explicit AppOverviewHost(AppModel& app);

    DayRange today() const override;
    std::shared_ptr<AppDatabase> database() const override;
    SettingsStore* settingsStore() const override;
    std::shared_ptr<const LLMCompleting> modelClient() const override;
    const std::filesystem::path& dataDirectory() const override;
    std::int64_t dataVersion() const override;
    MeetingDigestService* digestService() const override;
    PageDigestService* pageDigestService() const override;
    std::map<std::int64_t, DigestActivity> digestActivities() const override;
    bool meetingNotesOpen(std::int64_t meetingId) const override;
    std::map<std::int64_t, PageDigestEntry> pageDigestStates(const std::vector<Clip>& clips) const override;
    bool deleteNote(std::int64_t id) override;
    bool deleteClip(std::int64_t id) override;
    bool addTodo(std::string_view text) override;
    void updateScreenshotNote(const DayScreenshot& shot, std::string_view note) override;
    void openNote(std::int64_t id) override;
    void openMeetingNotes(std::int64_t meetingId) override;
    void openClipWindow(std::int64_t clipId) override;
    SummaryService::State summaryState() const override;
    bool summarize(const DayRange& day) override;
    std::optional<Clip> clip(std::int64_t id) const override;
    void toggleTodo(const Todo& todo, const TodoSource& source, Instant sourceTime,
                    const std::u16string& sourceTitle) override;
    PendingWrites pendingWrites() const override;
    std::optional<std::string> unsavedWrite() const override;
    Subscription observe(std::function<void()> changed) override;

private:
    AppModel& m_app;
};

} // namespace quillmere
