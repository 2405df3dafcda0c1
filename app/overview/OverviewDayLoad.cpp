// The overview model's loads: what a load asks for, decided on the main thread; what it reads on the
// background queue; and how the answer of the latest load is taken back in on the main thread.
#include "app/overview/OverviewModel.h"

#include "app/overview/MonthGrid.h"
#include "app/overview/OverviewHost.h"
#include "app/overview/PendingWrites.h"
#include "core/base/Log.h"
#include "core/base/MainLoop.h"
#include "core/day/DayQuery.h"
#include "core/digests/MeetingDigestService.h"
#include "core/digests/SummaryStore.h"
#include "core/notes/TodoQuery.h"
#include "core/settings/SettingsStore.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

namespace quillmere {

struct OverviewModel::DayAsk {
    std::uint64_t number = 0;
    DayRange day;
    Seconds idleThreshold{300.0};
    // The day's meetings are inspected for their digests, in the digest service's calendar, only while
    // there is a digest service.
    std::optional<TimeZone> digestCalendar;
    PrivateRules rules;
    // The sidebar's month, read again only for another month or data version, or while today lacks its mark.
    ActivityKey month;
    bool readsMonth = false;
    // The recent days up to today, read again only for another today or data version, or while today heads them.
    DayRange today;
    bool readsRecent = false;
    std::int64_t dataVersion = 0;
    bool readsTodos = false;
    // The person's writes on their way, applied over what is read.
    PendingWrites pending;
};

struct OverviewModel::DayRead {
    // A meeting of the day as its digest's state is derived from it.
    struct Meeting {
        DayMeeting meeting;
        std::optional<MeetingDigest> latest;
        std::string fingerprint; // of its input now
    };

    explicit DayRead(DayAsk asked)
        : ask(std::move(asked))
    {
    }

    DayAsk ask;
    // None when the records could not be read.
    std::optional<ActivityAggregator> aggregator;
    std::vector<DaySummary> summaries;
    std::map<std::int64_t, Meeting> meetings; // by id, those inspected
    // Why the records, or the summaries beside them, could not be read.
    std::optional<std::string> error;
    std::optional<std::set<std::string>> activityDays;
    std::optional<std::vector<RecentDay>> recentDays;
    std::optional<TodoList> todos;
};

void OverviewModel::load()
{
    const auto db = m_host ? m_host->database() : nullptr;
    if (!db) {
        // Nothing to read: a day asked for is shown at once, and no read still running is taken in.
        if (m_askedDay) {
            ++*m_latestLoad;
            showAskedDay(*m_askedDay);
        }
        return;
    }
    const SettingsStore* settings = m_host->settingsStore();
    const int startMinutes = settings ? settings->settings().dayStart() : DayRange::defaultStartMinutes;
    const DayRange asked = m_askedDay.value_or(m_day);
    const DayRange day = asked.startMinutes() == startMinutes ? asked : DayRange(asked.day(), startMinutes, m_calendar);
    const DayRange today = this->today();
    const std::string todayKey = today.key();
    const std::int64_t dataVersion = m_host->dataVersion();

    // Past days gain or lose activity only with a new data version; today gains it with its first
    // span, which is recorded without one. So the month is asked again for a new month, a new
    // version, or while it holds today without a mark.
    const InstantRange interval = MonthGrid::interval(day, m_firstWeekday);
    const ActivityKey month{interval.start, interval.end, day.startMinutes(), dataVersion};
    const bool todayUnmarked = interval.start <= today.start() && today.start() < interval.end
        && !m_activityDays.contains(todayKey);
    const bool todayHeadsList = !m_recentDays.empty() && m_recentDays.front().day.key() == todayKey;
    const MeetingDigestService* digests = m_host->digestService();
    const DayAsk ask{
        .number = ++*m_latestLoad,
        .day = day,
        .idleThreshold = Seconds(settings ? static_cast<double>(settings->settings().idleThresholdSeconds) : 300.0),
        .digestCalendar = digests ? std::optional(digests->calendar()) : std::nullopt,
        .rules = privateRules(),
        .month = month,
        .readsMonth = m_activityLoadedFor != month || todayUnmarked,
        .today = today,
        .readsRecent = m_recentLoadedFor != std::make_pair(todayKey, dataVersion) || todayHeadsList,
        .dataVersion = dataVersion,
        // Todos live in notes and meetings, whose every change counts the data version up.
        .readsTodos = m_todosLoadedFor != dataVersion,
        .pending = m_host->pendingWrites(),
    };
    refreshRules();

    if (!m_background) {
        takeIn(readDay(ask, db, m_clock));
        return;
    }
    m_background([this, ask, db, &clock = m_clock, &loop = m_loop, latest = m_latestLoad,
                  alive = std::weak_ptr<bool>(m_alive)] {
        // Switching through days faster than they are read: only the last one is read.
        if (latest->load() != ask.number)
            return;
        auto answer = std::make_shared<DayRead>(readDay(ask, db, clock));
        loop.post([this, alive, answer] {
            if (alive.lock())
                takeIn(std::move(*answer));
        });
    });
}

OverviewModel::DayRead OverviewModel::readDay(const DayAsk& ask, const std::shared_ptr<AppDatabase>& db,
                                              const AppClock& clock)
{
    DayRead read(ask);
    const DayQuery query(db, clock);
    // The Todos notes the new todos on their way go to, as the store holds them.
    std::optional<std::vector<WrittenNote>> todoNotes;
    try {
        todoNotes = PendingWrites::readTodoNotes(db, ask.pending.newTodoDays());
    } catch (const std::exception& error) {
        Log::failure("finding the Todos note", error);
    }
    try {
        DayData data = query.load(InstantRange{ask.day.start(), ask.day.end()}, ask.idleThreshold);
        read.aggregator.emplace(ask.pending.applied(std::move(data), todoNotes.value_or(std::vector<WrittenNote>())));
        read.summaries = SummaryStore(db).versions(ask.day.key());
    } catch (const std::exception& error) {
        read.error = error.what();
    }
    if (read.aggregator && ask.digestCalendar) {
        for (const DayMeeting& meeting : read.aggregator->data().meetings) {
            try {
                auto inspection = MeetingDigestService::inspect(db, clock, *ask.digestCalendar, meeting.id, ask.rules,
                                                                ask.idleThreshold);
                if (inspection)
                    read.meetings.emplace(meeting.id, DayRead::Meeting{std::move(inspection->meeting),
                                                                       std::move(inspection->latest),
                                                                       inspection->input.fingerprint()});
            } catch (const std::exception& error) {
                Log::failure("reading meeting digest", error);
            }
        }
    }
    if (ask.readsMonth) {
        try {
            read.activityDays = query.daysWithActivity(InstantRange{ask.month.start, ask.month.end},
                                                       ask.month.startMinutes);
        } catch (const std::exception&) {
            // The month shows no marks rather than an error, and is asked again at the next load.
        }
    }
    if (ask.readsRecent) {
        try {
            read.recentDays = query.recentDays(ask.today, recentDayLimit);
        } catch (const std::exception&) {
            // Not remembered as loaded, so the next load asks again.
        }
    }
    // Without the Todos notes a new todo would not find its note: the todos shown stay as they are.
    if (ask.readsTodos && todoNotes) {
        try {
            read.todos = ask.pending.applied(TodoQuery(db).load(), *todoNotes, ask.day.calendar());
        } catch (const std::exception& error) {
            Log::failure("loading todos", error);
        }
    }
    return read;
}

void OverviewModel::takeIn(DayRead read)
{
    if (read.ask.number != *m_latestLoad)
        return;
    const bool switching = m_askedDay.has_value();
    if (switching)
        m_askedDay.reset();
    assign(m_day, read.ask.day, &OverviewModel::dayChanged);
    if (switching)
        clearSelections();

    const bool otherDay = m_loadedDay != m_day;
    if (read.aggregator) {
        m_loadedDay = m_day;
        // The aggregate follows the records alone, so it is replaced only when they changed.
        if (!m_aggregator || m_aggregator->data() != read.aggregator->data()) {
            m_aggregator = std::move(read.aggregator);
            Q_EMIT dataChanged();
            Q_EMIT aggregatorChanged();
        }
        std::optional<std::string> failure = read.error;
        if (!failure) {
            try {
                assign(m_summaries, std::move(read.summaries), &OverviewModel::summariesChanged);
                takeInMeetingDigests(read);
                loadClips(m_aggregator->data());
                const auto chosen = [this](const DaySummary& summary) { return summary.id == *m_selectedSummaryId; };
                if (m_selectedSummaryId && std::none_of(m_summaries.begin(), m_summaries.end(), chosen))
                    setSelectedSummaryId(std::nullopt);
                if (m_selection && !exists(*m_selection))
                    setSelection(std::nullopt);
            } catch (const std::exception& error) {
                failure = error.what();
            }
        }
        if (failure && otherDay)
            forgetDerived();
        assign(m_loadError, failure, &OverviewModel::loadErrorChanged);
    } else {
        if (otherDay)
            forgetLoadedDay();
        assign(m_loadError, read.error, &OverviewModel::loadErrorChanged);
    }

    if (read.ask.readsMonth) {
        // Without a read the month shows no marks and is asked again at the next load.
        m_activityLoadedFor = read.activityDays ? std::optional(read.ask.month) : std::nullopt;
        assign(m_activityDays, read.activityDays.value_or(std::set<std::string>()), &OverviewModel::activityDaysChanged);
    }
    if (read.ask.readsRecent) {
        m_recentLoadedFor = read.recentDays ? std::optional(std::make_pair(read.ask.today.key(), read.ask.dataVersion))
                                            : std::nullopt;
        assign(m_recentDays, read.recentDays.value_or(std::vector<RecentDay>()), &OverviewModel::recentDaysChanged);
    }
    if (read.todos) {
        assign(m_todoList, std::move(*read.todos), &OverviewModel::todoListChanged);
        m_todosLoadedFor = read.ask.dataVersion;
    }
    if (switching)
        daySwitched();
}

void OverviewModel::showAskedDay(const DayRange& day)
{
    m_askedDay.reset();
    assign(m_day, day, &OverviewModel::dayChanged);
    clearSelections();
    daySwitched();
}

void OverviewModel::clearSelections()
{
    setSelectedSummaryId(std::nullopt);
    setSelectedTime(std::nullopt);
    setSelection(std::nullopt);
}

void OverviewModel::daySwitched()
{
    updateTimer();
    Q_EMIT switchingDayChanged();
    for (auto& then : std::exchange(m_whenShown, {}))
        then();
}

void OverviewModel::whenShown(std::function<void()> then)
{
    if (m_askedDay)
        m_whenShown.push_back(std::move(then));
    else
        then();
}

void OverviewModel::takeInMeetingDigests(const DayRead& read)
{
    std::map<std::int64_t, MeetingDigest> digests;
    std::map<std::int64_t, MeetingDigestState> states;
    // Without a digest service (gone since the load was asked for) no meeting shows a digest state.
    if (m_host->digestService()) {
        const auto activities = m_host->digestActivities();
        for (const auto& [id, meeting] : read.meetings) {
            const auto activity = activities.find(id);
            states[id] = MeetingDigestState::derive(
                meeting.meeting, m_clock.now(), m_host->meetingNotesOpen(id), meeting.latest, meeting.fingerprint,
                activity == activities.end() ? std::nullopt : std::optional<DigestActivity>(activity->second));
            if (meeting.latest)
                digests.emplace(id, *meeting.latest);
        }
    }
    assign(m_digests, std::move(digests), &OverviewModel::digestsChanged);
    assign(m_digestStates, std::move(states), &OverviewModel::digestStatesChanged);
}

void OverviewModel::loadClips(const DayData& data)
{
    const PrivateRules rules = privateRules();
    std::vector<Clip> clips;
    std::copy_if(data.clips.begin(), data.clips.end(), std::back_inserter(clips),
                 [&rules](const Clip& clip) { return !clip.isPrivate(rules); });
    std::map<std::int64_t, PageDigest> digests;
    std::map<std::int64_t, PageDigestState> states;
    for (auto& [id, entry] : m_host->pageDigestStates(clips)) {
        states.emplace(id, entry.first);
        if (entry.second)
            digests.emplace(id, *entry.second);
    }
    assign(m_clips, std::move(clips), &OverviewModel::clipsChanged);
    assign(m_pageDigests, std::move(digests), &OverviewModel::pageDigestsChanged);
    assign(m_pageDigestStates, std::move(states), &OverviewModel::pageDigestStatesChanged);
}

void OverviewModel::forgetDerived()
{
    assign(m_summaries, std::vector<DaySummary>(), &OverviewModel::summariesChanged);
    assign(m_digests, std::map<std::int64_t, MeetingDigest>(), &OverviewModel::digestsChanged);
    assign(m_digestStates, std::map<std::int64_t, MeetingDigestState>(), &OverviewModel::digestStatesChanged);
    assign(m_clips, std::vector<Clip>(), &OverviewModel::clipsChanged);
    assign(m_pageDigests, std::map<std::int64_t, PageDigest>(), &OverviewModel::pageDigestsChanged);
    assign(m_pageDigestStates, std::map<std::int64_t, PageDigestState>(), &OverviewModel::pageDigestStatesChanged);
    setSelectedSummaryId(std::nullopt);
    if (m_selection && !exists(*m_selection))
        setSelection(std::nullopt);
}

void OverviewModel::forgetLoadedDay()
{
    m_loadedDay.reset();
    if (m_aggregator) {
        m_aggregator.reset();
        Q_EMIT dataChanged();
        Q_EMIT aggregatorChanged();
    }
    forgetDerived();
}

} // namespace quillmere
