#pragma once

#include "app/overview/PendingWrites.h"
#include "core/base/DayRange.h"
#include "core/base/Subscription.h"
#include "core/day/DayScreenshot.h"
#include "core/digests/DigestActivity.h"
#include "core/digests/PageDigest.h"
#include "core/digests/PageDigestState.h"
#include "core/digests/SummaryService.h"
#include "core/notes/Clip.h"
#include "core/notes/Todo.h"
#include "core/notes/TodoSource.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmere {

class AppDatabase;
class LLMCompleting;
class MeetingDigestService;
class PageDigestService;
class SettingsStore;

// What the overview model uses of the application model, and nothing more; all on the main thread.
class OverviewHost {
public:
    using PageDigestEntry = std::pair<PageDigestState, std::optional<PageDigest>>;

    virtual ~OverviewHost() = default;

    // The day that contains the current time, with the settings' day start.
    virtual DayRange today() const = 0;
    // The open database, or none.
    virtual std::shared_ptr<AppDatabase> database() const = 0;
    // The settings of the open data folder, or none.
    virtual SettingsStore* settingsStore() const = 0;
    // The client every model call of the application goes through: stopped when the quit is asked for.
    virtual std::shared_ptr<const LLMCompleting> modelClient() const = 0;
    virtual const std::filesystem::path& dataDirectory() const = 0;
    // Incremented after every write the application makes or learns of.
    virtual std::int64_t dataVersion() const = 0;
    virtual MeetingDigestService* digestService() const = 0;
    virtual PageDigestService* pageDigestService() const = 0;
    // The digest work the meeting digest service reported, by meeting id.
    virtual std::map<std::int64_t, DigestActivity> digestActivities() const = 0;
    // True when a meeting-notes window of the meeting is open, or a note window whose note belongs to it.
    virtual bool meetingNotesOpen(std::int64_t meetingId) const = 0;
    // For each clip, its page digest state and newest page digest; empty without a database.
    virtual std::map<std::int64_t, PageDigestEntry> pageDigestStates(const std::vector<Clip>& clips) const = 0;

    // Each deletes the row on the way of the person's writes, which never waits for the database, and
    // reports whether it is on its way (false when the row is not found or its deletion is on its way
    // already); the note's open window is discarded at once. The data version is incremented at once
    // and again once it is gone.
    virtual bool deleteNote(std::int64_t id) = 0;
    virtual bool deleteClip(std::int64_t id) = 0;
    // Appends a todo to today's todos note; true when it is added (or on its way), false for a blank text.
    // The data version is incremented at once and again once it landed.
    virtual bool addTodo(std::string_view text) = 0;
    // Stores a marked moment's note (trimmed; cleared when blank) on the moment the view shows, named
    // by its id and picture, puts the moment back into the analysis queue and increments the data
    // version, also after a failure, which it logs.
    virtual void updateScreenshotNote(const DayScreenshot& shot, std::string_view note) = 0;
    // Brings the note's (the meeting's notes) window to the front, or opens one; nothing for a note whose
    // deletion is on its way.
    virtual void openNote(std::int64_t id) = 0;
    virtual void openMeetingNotes(std::int64_t meetingId) = 0;
    // Opens the window of one clip, or brings it forward when it is open.
    virtual void openClipWindow(std::int64_t clipId) = 0;

    // The state of the one summary run.
    virtual SummaryService::State summaryState() const = 0;
    // Starts the summary of the day; false while a run goes on or without a summary service.
    virtual bool summarize(const DayRange& day) = 0;
    // The clip, unless it is missing, private, unreadable or being deleted.
    virtual std::optional<Clip> clip(std::int64_t id) const = 0;
    // Ticks or unticks the todo where it still stands, in the note created or the meeting started at
    // `sourceTime` and shown with `sourceTitle`; the data version is incremented at once and again once
    // the tick landed.
    virtual void toggleTodo(const Todo& todo, const TodoSource& source, Instant sourceTime,
                            const std::u16string& sourceTitle) = 0;
    // The person's writes that have not landed yet, in the order made: the lists show them applied
    // meanwhile.
    virtual PendingWrites pendingWrites() const { return {}; }
    // What keeps one of the person's writes of any kind from landing, or where the latest one given up was
    // set aside; none when nothing is to be said.
    virtual std::optional<std::string> unsavedWrite() const { return std::nullopt; }
    // Calls `changed` after every change of the data version, the settings or the summary state, until
    // the subscription ends.
    virtual Subscription observe(std::function<void()> changed) = 0;
};

} // namespace quillmere
