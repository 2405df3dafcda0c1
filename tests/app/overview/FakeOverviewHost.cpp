#include "tests/app/overview/FakeOverviewHost.h"

#include "core/notes/ClipStore.h"
#include "core/notes/NoteStore.h"
#include "core/storage/AppDatabase.h"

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
    for (const Clip& clip : clips)
        entries.emplace(clip.id, PageDigestEntry{PageDigestState{}, std::nullopt});
    return entries;
}

void FakeOverviewHost::deleteNote(std::int64_t id)
{
    NoteStore(db).remove(id);
    ++version;
}

void FakeOverviewHost::deleteClip(std::int64_t id)
{
    ClipStore(db).remove(id);
    ++version;
}

bool FakeOverviewHost::addTodo(std::string_view text)
{
    todos.emplace_back(text);
    if (todoStored)
        ++version;
    return todoStored;
}

std::vector<PrivateRule> FakeOverviewHost::storedRules() const
{
    return SettingsStore::read(folder).privateRules;
}

} // namespace quillmere::test
