#pragma once

#include "app/overview/OverviewHost.h"
#include "core/base/AppClock.h"
#include "core/base/TimeZone.h"
#include "core/settings/SettingsStore.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/FakeModelClient.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quillmere::test {

// The application model as the overview sees it, over a real database and settings store. Its
// deletions write through the stores and count the data version up as the application does.
class FakeOverviewHost final : public OverviewHost {
public:
    // Settings live in `folder`; without `withSettings` there is no settings store.
    FakeOverviewHost(const AppClock& clock, TimeZone calendar, std::filesystem::path folder, bool withSettings = true);

    DayRange today() const override;
    std::shared_ptr<AppDatabase> database() const override { return db; }
    SettingsStore* settingsStore() const override { return settings.get(); }
    std::shared_ptr<const LLMCompleting> modelClient() const override { return modelCalls; }
    const std::filesystem::path& dataDirectory() const override { return folder; }
    std::int64_t dataVersion() const override { return version; }
    MeetingDigestService* digestService() const override { return meetingDigests; }
    PageDigestService* pageDigestService() const override { return nullptr; }
    std::map<std::int64_t, DigestActivity> digestActivities() const override { return activities; }
    bool meetingNotesOpen(std::int64_t meetingId) const override { return openMeetingNotesIds.contains(meetingId); }
    std::map<std::int64_t, PageDigestEntry> pageDigestStates(const std::vector<Clip>& clips) const override;
    bool deleteNote(std::int64_t id) override;
    bool deleteClip(std::int64_t id) override;
    bool addTodo(std::string_view text) override;
    void updateScreenshotNote(const DayScreenshot& shot, std::string_view note) override
    {
        screenshotNotes.emplace_back(shot.id, std::string(note));
        notedScreenshots.push_back(shot);
        if (afterScreenshotNote)
            afterScreenshotNote();
        changed();
    }
    void openNote(std::int64_t id) override { openedNotes.push_back(id); }
    void openMeetingNotes(std::int64_t meetingId) override { openedMeetingNotes.push_back(meetingId); }
    void openClipWindow(std::int64_t clipId) override { openedClipWindows.push_back(clipId); }
    SummaryService::State summaryState() const override { return summary; }
    // Refused while a run goes on; otherwise the run is shown as starting and recorded.
    bool summarize(const DayRange& day) override;
    // The stored clip unless it is private by the settings; none without the row or on a failed read.
    std::optional<Clip> clip(std::int64_t id) const override;
    void toggleTodo(const Todo& todo, const TodoSource& source, Instant sourceTime,
                    const std::u16string& sourceTitle) override;
    PendingWrites pendingWrites() const override { return writesOnTheirWay; }
    std::optional<std::string> unsavedWrite() const override { return unsaved; }
    Subscription observe(std::function<void()> changed) override;

    // Counts the data version up and tells the observers, as the application does after a write.
    void changed();
    void setSummaryState(SummaryService::State state);

    // Private rules of the settings as written to the file.
    std::vector<PrivateRule> storedRules() const;

    const AppClock& clock;
    TimeZone calendar;
    std::filesystem::path folder;
    FakeCredentialStore credentials;
    std::shared_ptr<AppDatabase> db;
    std::unique_ptr<SettingsStore> settings;
    // The client the overview's searches call the model through.
    std::shared_ptr<const LLMCompleting> modelCalls = std::make_shared<FakeModelClient>();
    std::int64_t version = 0;
    MeetingDigestService* meetingDigests = nullptr;
    std::map<std::int64_t, DigestActivity> activities;
    std::set<std::int64_t> openMeetingNotesIds;
    bool todoStored = true;
    std::vector<std::string> todos;
    std::vector<std::pair<std::int64_t, std::string>> screenshotNotes;
    std::vector<DayScreenshot> notedScreenshots; // as the view gave them
    // Runs after a note is taken, as the application's reload would.
    std::function<void()> afterScreenshotNote;
    std::vector<std::int64_t> openedNotes;
    std::vector<std::int64_t> openedMeetingNotes;
    std::vector<std::int64_t> openedClipWindows;
    // Note windows the fake keeps open; a deleted note's window is discarded.
    std::set<std::int64_t> openNoteWindows;
    std::set<std::int64_t> discardedNoteWindows;
    SummaryService::State summary;
    std::vector<std::string> summarizedDays;
    struct Toggled {
        std::u16string text;
        TodoSource source;
        Instant sourceTime;
        std::u16string sourceTitle;
    };
    std::vector<Toggled> toggledTodos;
    PendingWrites writesOnTheirWay;
    std::optional<std::string> unsaved;
    std::map<int, std::function<void()>> observers;
    int nextObserver = 0;
    // The page digest entry of a clip, where a test sets one; the others have none.
    std::map<std::int64_t, PageDigestEntry> pageDigestEntries;
    // What the model asked about in each page digest read.
    mutable std::vector<std::size_t> pageDigestReads;
};

} // namespace quillmere::test
