#include "tests/app/overview/FakeOverviewHost.h"

#include "core/notes/ClipStore.h"
#include "core/notes/NoteStore.h"
#include "core/settings/PrivateRules.h"
#include "core/storage/AppDatabase.h"

#include <exception>

namespace quillmere::test {

FakeOverviewHost::FakeOverviewHost(const AppClock& clock, TimeZone calendar, std::filesystem::path folder,
                                   bool withSettings)
    : clock(clock)
    , calendar(std::move(calendar))
    , folder(std::move(folder))
    , db(AppDatabase::inMemory())
{
    std::filesystem::create_directories(this->folder);
    if (withSettings)
        settings = std::make_unique<SettingsStore>(this->folder, credentials);
}

DayRange FakeOverviewHost::today() const
{
    const int start = settings ? settings->settings().dayStart() : DayRange::defaultStartMinutes;
    return DayRange::containing(clock.now(), start, calendar);
}

std::map<std::int64_t, OverviewHost::PageDigestEntry> FakeOverviewHost::pageDigestStates(
    const std::vector<Clip>& clips) const
{
    pageDigestReads.push_back(clips.size());
    std::map<std::int64_t, PageDigestEntry> entries;
    for (const Clip& clip : clips) {
        const auto set = pageDigestEntries.find(clip.id);
        entries.emplace(clip.id, set != pageDigestEntries.end() ? set->second
                                                                : PageDigestEntry{PageDigestState{}, std::nullopt});
    }
    return entries;
}

bool FakeOverviewHost::deleteNote(std::int64_t id)
{
    bool deleted = false;
    try {
        NoteStore(db).remove(id);
        deleted = true;
        if (openNoteWindows.erase(id) > 0)
            discardedNoteWindows.insert(id);
    } catch (const std::exception&) {
    }
    changed();
    return deleted;
}

bool FakeOverviewHost::deleteClip(std::int64_t id)
{
    bool deleted = false;
    try {
        ClipStore(db).remove(id);
        deleted = true;
    } catch (const std::exception&) {
    }
    changed();
    return deleted;
}

bool FakeOverviewHost::summarize(const DayRange& day)
{
    if (summary.isRunning())
        return false;
    summarizedDays.push_back(day.key());
    setSummaryState(SummaryService::State::analysing(day.key(), 0, 0));
    return true;
}

std::optional<Clip> FakeOverviewHost::clip(std::int64_t id) const
{
    try {
        return ClipStore(db).clip(id, settings ? PrivateRules(settings->settings().privateRules) : PrivateRules());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void FakeOverviewHost::toggleTodo(const Todo& todo, const TodoSource& source, Instant sourceTime,
                                  const std::u16string& sourceTitle)
{
    toggledTodos.push_back({todo.text, source, sourceTime, sourceTitle});
    changed();
}

Subscription FakeOverviewHost::observe(std::function<void()> changed)
{
    const int key = nextObserver++;
    observers.emplace(key, changed);
    // Settings changes reach the observers straight from the store, as in the application.
    auto settingsChanges = std::make_shared<Subscription>();
    if (settings)
        *settingsChanges = settings->observe([changed](const auto&) { changed(); });
    return Subscription([this, key, settingsChanges] {
        observers.erase(key);
        settingsChanges->cancel();
    });
}

void FakeOverviewHost::changed()
{
    ++version;
    // A copy: an observer may end its own subscription.
    const auto current = observers;
    for (const auto& [key, observer] : current) {
        if (observers.contains(key))
            observer();
    }
}

void FakeOverviewHost::setSummaryState(SummaryService::State state)
{
    summary = std::move(state);
    const auto current = observers;
    for (const auto& [key, observer] : current) {
        if (observers.contains(key))
            observer();
    }
}

bool FakeOverviewHost::addTodo(std::string_view text)
{
    todos.emplace_back(text);
    if (todoStored)
        changed();
    return todoStored;
}

std::vector<PrivateRule> FakeOverviewHost::storedRules() const
{
    return SettingsStore::read(folder).privateRules;
}

} // namespace quillmere::test
