#include "app/shell/AppOverviewHost.h"

#include "app/shell/AppModel.h"
#include "core/llm/StoppableClient.h"
#include "core/notes/Utf16.h"
#include "core/digests/PageDigestStore.h"

namespace quillmere {

AppOverviewHost::AppOverviewHost(AppModel& app)
    : m_app(app)
{
}

DayRange AppOverviewHost::today() const
{
    return m_app.today();
}

std::shared_ptr<AppDatabase> AppOverviewHost::database() const
{
    return m_app.database();
}

SettingsStore* AppOverviewHost::settingsStore() const
{
    return m_app.settingsStore();
}

std::shared_ptr<const LLMCompleting> AppOverviewHost::modelClient() const
{
    return m_app.modelCalls();
}

const std::filesystem::path& AppOverviewHost::dataDirectory() const
{
    return m_app.dataDirectory();
}

std::int64_t AppOverviewHost::dataVersion() const
{
    return m_app.dataVersion();
}

MeetingDigestService* AppOverviewHost::digestService() const
{
    return m_app.digestService();
}

PageDigestService* AppOverviewHost::pageDigestService() const
{
    return m_app.pageDigestService();
}

std::map<std::int64_t, DigestActivity> AppOverviewHost::digestActivities() const
{
    return m_app.digestActivities();
}

bool AppOverviewHost::meetingNotesOpen(std::int64_t meetingId) const
{
    return m_app.meetingNotesOpen(meetingId);
}

std::map<std::int64_t, OverviewHost::PageDigestEntry> AppOverviewHost::pageDigestStates(
    const std::vector<Clip>& clips) const
{
    std::map<std::int64_t, PageDigestEntry> entries;
    const auto db = m_app.database();
    if (!db)
        return entries;
    std::vector<std::int64_t> ids;
    for (const Clip& clip : clips)
        ids.push_back(clip.id);
    std::map<std::int64_t, PageDigest> latest;
    try {
        latest = PageDigestStore(db).latest(ids);
    } catch (const std::exception&) {
        // Shown as without digests, as the states below count them.
    }
    for (auto& [id, state] : m_app.pageDigestStates(clips)) {
        const auto digest = latest.find(id);
        entries.emplace(id, PageDigestEntry{state, digest == latest.end() ? std::nullopt
                                                                           : std::optional<PageDigest>(digest->second)});
    }
    return entries;
}

bool AppOverviewHost::deleteNote(std::int64_t id)
{
    return m_app.deleteNote(id);
}

bool AppOverviewHost::deleteClip(std::int64_t id)
{
    return m_app.deleteClip(id);
}

bool AppOverviewHost::addTodo(std::string_view text)
{
    return m_app.addTodo(Utf16::fromUtf8(text));
}

void AppOverviewHost::updateScreenshotNote(const DayScreenshot& shot, std::string_view note)
{
    m_app.updateScreenshotNote(shot, std::string(note));
}

void AppOverviewHost::openNote(std::int64_t id)
{
    m_app.openNote(id);
}

void AppOverviewHost::openMeetingNotes(std::int64_t meetingId)
{
    m_app.openMeetingNotes(meetingId);
}

void AppOverviewHost::openClipWindow(std::int64_t clipId)
{
    m_app.openClipWindow(clipId);
}

SummaryService::State AppOverviewHost::summaryState() const
{
    return m_app.summaryState();
}

bool AppOverviewHost::summarize(const DayRange& day)
{
    return m_app.summarize(day);
}

std::optional<Clip> AppOverviewHost::clip(std::int64_t id) const
{
    if (m_app.pendingWrites().deletesClip(id))
        return std::nullopt;
    return m_app.clip(id);
}

void AppOverviewHost::toggleTodo(const Todo& todo, const TodoSource& source, Instant sourceTime,
                                 const std::u16string& sourceTitle)
{
    m_app.toggleTodo(todo, source, sourceTime, sourceTitle);
}

std::optional<std::string> AppOverviewHost::unsavedWrite() const
{
    return m_app.unsavedWrite();
}

PendingWrites AppOverviewHost::pendingWrites() const
{
    return m_app.pendingWrites();
}

Subscription AppOverviewHost::observe(std::function<void()> changed)
{
    // Settings changes reach the views through the data version the application bumps for them.
    const auto data = QObject::connect(&m_app, &AppModel::dataVersionChanged, changed);
    const auto summary = QObject::connect(&m_app, &AppModel::summaryStateChanged, changed);
    return Subscription([data, summary] {
        QObject::disconnect(data);
        QObject::disconnect(summary);
    });
}

} // namespace quillmere
