#include "app/overview/OverviewModel.h"

#include "app/overview/MonthGrid.h"
#include "app/overview/OverviewHost.h"
#include "app/overview/PendingWrites.h"
#include "core/base/AppClock.h"
#include "core/base/MainLoop.h"
#include "core/digests/MeetingDigestService.h"
#include "core/digests/MeetingDigestStore.h"
#include "core/digests/MeetingOwnership.h"
#include "core/digests/PageDigestService.h"
#include "core/digests/PageDigestStore.h"
#include "core/search/FTSRetriever.h"
#include "core/search/SearchEngine.h"
#include "core/platform/Preferences.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsStore.h"

#include <algorithm>
#include <exception>

namespace quillmere {

namespace {

std::string_view rawValue(OverviewModel::DayView view)
{
    switch (view) {
    case OverviewModel::DayView::activity:
        return "activity";
    case OverviewModel::DayView::apps:
        return "apps";
    case OverviewModel::DayView::summary:
        break;
    }
    return "summary";
}

OverviewModel::DayView storedView(const Preferences& preferences)
{
    const auto text = preferences.text(OverviewModel::viewKey);
    if (text == "activity")
        return OverviewModel::DayView::activity;
    if (text == "apps")
        return OverviewModel::DayView::apps;
    return OverviewModel::DayView::summary;
}

bool isFuture(const DayRange& day, Instant now)
{
    return day.start() > now;
}

template <typename Item>
bool hasId(const std::vector<Item>& items, std::int64_t id)
{
    return std::any_of(items.begin(), items.end(), [id](const Item& item) { return item.id == id; });
}

} // namespace

OverviewModel::OverviewModel(const AppClock& clock, MainLoop& loop, Preferences& preferences, TimeZone calendar,
                             std::string_view localeId, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_loop(loop)
    , m_preferences(preferences)
    , m_calendar(std::move(calendar))
    , m_firstWeekday(MonthGrid::firstWeekday(localeId))
    , m_day(DayRange::containing(clock.now(), DayRange::defaultStartMinutes, m_calendar))
    , m_view(storedView(preferences))
    , m_isInspectorShown(preferences.flag(inspectorKey).value_or(true))
{
}

OverviewModel::~OverviewModel()
{
    // The search jobs' threads end at once once stopped; their late results find the model gone.
    cancelSearchTasks();
}

void OverviewModel::setHost(OverviewHost* host)
{
    m_host = host;
    // What was asked of the earlier host is not taken in.
    ++*m_latestLoad;
    const bool wasSwitching = isSwitchingDay();
    m_askedDay.reset();
    m_whenShown.clear();
    if (wasSwitching)
        Q_EMIT switchingDayChanged();
    if (m_host)
        assign(m_day, m_host->today(), &OverviewModel::dayChanged);
    pendingWritesChanged();
}

void OverviewModel::setBackground(Background background)
{
    m_background = std::move(background);
}

void OverviewModel::setSelectedSummaryId(std::optional<std::int64_t> id)
{
    assign(m_selectedSummaryId, id, &OverviewModel::selectedSummaryIdChanged);
}

void OverviewModel::setSelectedTime(std::optional<Instant> time)
{
    assign(m_selectedTime, time, &OverviewModel::selectedTimeChanged);
}

void OverviewModel::setSelection(std::optional<OverviewSelection> selection)
{
    if (selection && m_host) {
        const bool note = selection->kind == OverviewSelection::Kind::note;
        const bool clip = selection->kind == OverviewSelection::Kind::clip;
        if (note || clip) {
            const PendingWrites pending = m_host->pendingWrites();
            if (note ? pending.deletesNote(selection->id) : pending.deletesClip(selection->id))
                selection.reset();
        }
    }
    assign(m_selection, std::move(selection), &OverviewModel::selectionChanged);
}

void OverviewModel::setTodoFilter(TodoFilter filter)
{
    assign(m_todoFilter, filter, &OverviewModel::todoFilterChanged);
}

void OverviewModel::setView(DayView view)
{
    assign(m_view, view, &OverviewModel::viewChanged);
    m_preferences.setText(viewKey, rawValue(view));
}

void OverviewModel::setInspectorShown(bool shown)
{
    assign(m_isInspectorShown, shown, &OverviewModel::isInspectorShownChanged);
    m_preferences.setFlag(inspectorKey, shown);
}

DayRange OverviewModel::today() const
{
    if (m_host)
        return m_host->today();
    return DayRange::containing(m_clock.now(), DayRange::defaultStartMinutes, m_calendar);
}

bool OverviewModel::canGoForward() const
{
    return m_askedDay.value_or(m_day).next().start() <= m_clock.now();
}

PrivateRules OverviewModel::privateRules() const
{
    if (!m_host || !m_host->settingsStore())
        return PrivateRules::none;
    return PrivateRules(m_host->settingsStore()->settings().privateRules);
}

void OverviewModel::show(const DayRange& day)
{
    if (isFuture(day, m_clock.now()))
        return;
    select(day);
    if (m_search)
        endSearch(false);
    assign(m_showsTodos, false, &OverviewModel::showsTodosChanged);
}

void OverviewModel::select(const DayRange& day)
{
    if (isFuture(day, m_clock.now()))
        return;
    const bool wasSwitching = isSwitchingDay();
    m_askedDay = day;
    m_whenShown.clear();
    if (!wasSwitching)
        Q_EMIT switchingDayChanged();
    load();
}

void OverviewModel::showPreviousDay()
{
    show(m_askedDay.value_or(m_day).previous());
}

void OverviewModel::showNextDay()
{
    if (canGoForward())
        show(m_askedDay.value_or(m_day).next());
}

void OverviewModel::showTodos()
{
    if (m_search)
        endSearch(false);
    assign(m_showsTodos, true, &OverviewModel::showsTodosChanged);
    setSelection(std::nullopt);
}

bool OverviewModel::exists(const OverviewSelection& selection) const
{
    if (!m_aggregator)
        return false;
    switch (selection.kind) {
    case OverviewSelection::Kind::screenshot:
        return hasId(data()->screenshots, selection.id);
    case OverviewSelection::Kind::span: {
        const auto& merged = m_aggregator->merged();
        return std::any_of(merged.begin(), merged.end(),
                           [&selection](const MergedSpan& span) { return span.id() == selection.id; });
    }
    case OverviewSelection::Kind::meeting:
        return hasId(data()->meetings, selection.id);
    case OverviewSelection::Kind::note:
        return hasId(data()->notes, selection.id);
    case OverviewSelection::Kind::clip:
        return hasId(m_clips, selection.id);
    case OverviewSelection::Kind::app: {
        const auto& totals = m_aggregator->appTotals();
        return std::any_of(totals.begin(), totals.end(),
                           [&selection](const TimeTotal& total) { return total.id == selection.bundleId; });
    }
    case OverviewSelection::Kind::summary:
        return !m_summaries.empty();
    case OverviewSelection::Kind::contact:
        return true;
    }
    return false;
}

void OverviewModel::updateTimer()
{
    m_timer.cancel();
    if (m_isVisible && isToday()) {
        m_timer = m_loop.repeat(refreshInterval, [this, alive = std::weak_ptr<bool>(m_alive)] {
            if (alive.lock())
                timerFired();
        });
    }
}

void OverviewModel::timerFired()
{
    if (isToday())
        load();
    else
        updateTimer();
}

void OverviewModel::windowDidAppear()
{
    assign(m_isVisible, true, &OverviewModel::isVisibleChanged);
    load();
    updateTimer();
}

void OverviewModel::windowDidDisappear()
{
    if (m_searchDictation && m_searchDictationControl.stop)
        m_searchDictationControl.stop(false, false);
    assign(m_isVisible, false, &OverviewModel::isVisibleChanged);
    updateTimer();
}

void OverviewModel::dataVersionDidChange()
{
    if (m_isVisible)
        load();
}

void OverviewModel::pendingWritesChanged()
{
    assign(m_unsavedWrite, m_host ? m_host->unsavedWrite() : std::nullopt,
           &OverviewModel::unsavedWriteChanged);
}

std::optional<PrivateRule> OverviewModel::appRule(std::string_view bundleId) const
{
    const PrivateRules rules = privateRules();
    for (const PrivateRule& rule : rules.rules()) {
        if (rule.bundleId == bundleId && !rule.domain && !rule.titleContains)
            return rule;
    }
    return std::nullopt;
}

std::vector<PrivateRule> OverviewModel::domainRules(const ForegroundState& state) const
{
    std::vector<PrivateRule> rules = privateRules().matching(state);
    std::erase_if(rules, [](const PrivateRule& rule) { return !rule.domain || rule.bundleId || rule.titleContains; });
    return rules;
}

std::vector<PrivateRule> OverviewModel::domainRules(std::string_view domain) const
{
    return domainRules(ForegroundState{"", "", std::nullopt, "https://" + std::string(domain) + "/"});
}

void OverviewModel::setPrivate(bool isPrivate, std::string_view bundleId, std::string_view appName)
{
    if (isPrivate) {
        addRule(PrivateRule(Uuid::random(), std::string(bundleId), std::string(appName), std::nullopt, std::nullopt));
    } else if (const auto rule = appRule(bundleId)) {
        removeRule(rule->id);
    }
}

void OverviewModel::setPrivate(bool isPrivate, std::string_view domain)
{
    if (isPrivate) {
        addRule(PrivateRule(Uuid::random(), std::nullopt, std::nullopt, std::string(domain), std::nullopt));
        return;
    }
    for (const PrivateRule& rule : domainRules(domain))
        removeRule(rule.id);
}

void OverviewModel::addRule(const PrivateRule& rule)
{
    if (!m_host || !m_host->settingsStore() || !rule.hasCondition())
        return;
    const auto& rules = m_host->settingsStore()->settings().privateRules;
    const bool duplicate = std::any_of(rules.begin(), rules.end(), [&rule](const PrivateRule& other) {
        return other.bundleId == rule.bundleId && other.domain == rule.domain &&
               other.titleContains == rule.titleContains;
    });
    if (!duplicate)
        modifyRules([&rule](std::vector<PrivateRule>& all) { all.push_back(rule); });
}

void OverviewModel::removeRule(const Uuid& id)
{
    modifyRules([&id](std::vector<PrivateRule>& all) {
        std::erase_if(all, [&id](const PrivateRule& rule) { return rule.id == id; });
    });
}

void OverviewModel::removeRules(const ForegroundState& state)
{
    std::vector<Uuid> ids;
    for (const PrivateRule& rule : privateRules().matching(state))
        ids.push_back(rule.id);
    if (ids.empty())
        return;
    modifyRules([&ids](std::vector<PrivateRule>& all) {
        std::erase_if(all, [&ids](const PrivateRule& rule) {
            return std::find(ids.begin(), ids.end(), rule.id) != ids.end();
        });
    });
}

bool OverviewModel::modifyRules(const std::function<void(std::vector<PrivateRule>&)>& change)
{
    if (!m_host || !m_host->settingsStore())
        return false;
    m_host->settingsStore()->update([&change](Settings& settings) { change(settings.privateRules); });
    refreshRules();
    return true;
}

void OverviewModel::refreshRules()
{
    assign(m_shownRules, privateRules().rules(), &OverviewModel::privateRulesChanged);
}

Instant OverviewModel::now() const
{
    return m_clock.now();
}

bool OverviewModel::deleteNote(std::int64_t id)
{
    return deleteItem(id, OverviewSelection::Kind::note, &OverviewHost::deleteNote);
}

bool OverviewModel::deleteClip(std::int64_t id)
{
    return deleteItem(id, OverviewSelection::Kind::clip, &OverviewHost::deleteClip);
}

bool OverviewModel::deleteItem(std::int64_t id, OverviewSelection::Kind kind,
                               bool (OverviewHost::*action)(std::int64_t))
{
    // The selection stays while the item does: a refused deletion leaves the inspector as it was.
    if (!m_host || !(m_host->*action)(id))
        return false;
    if (m_selection && m_selection->kind == kind && m_selection->id == id)
        setSelection(std::nullopt);
    return true;
}

void OverviewModel::generateDigest(std::int64_t meetingId)
{
    if (!m_host || !m_host->digestService())
        return;
    m_loop.post([this, alive = std::weak_ptr<bool>(m_alive), meetingId] {
        if (!alive.lock() || !m_host)
            return;
        if (MeetingDigestService* service = m_host->digestService())
            service->enqueue(meetingId);
    });
}

void OverviewModel::generatePageDigest(std::int64_t clipId)
{
    if (!m_host || !m_host->pageDigestService())
        return;
    m_loop.post([this, alive = std::weak_ptr<bool>(m_alive), clipId] {
        if (!alive.lock() || !m_host)
            return;
        if (PageDigestService* service = m_host->pageDigestService())
            service->enqueue(clipId);
    });
}

std::vector<MeetingDigest> OverviewModel::meetingDigestVersions(std::int64_t meetingId) const
{
    const auto db = m_host ? m_host->database() : nullptr;
    if (!db)
        return {};
    try {
        return MeetingDigestStore(db).versions(meetingId);
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<PageDigest> OverviewModel::pageDigestVersions(std::int64_t clipId) const
{
    const auto db = m_host ? m_host->database() : nullptr;
    if (!db)
        return {};
    try {
        return PageDigestStore(db).versions(clipId);
    } catch (const std::exception&) {
        return {};
    }
}

void OverviewModel::showInActivity(std::string_view bundleId)
{
    if (!m_aggregator)
        return;
    const auto& merged = m_aggregator->merged();
    const auto span = std::find_if(merged.begin(), merged.end(),
                                   [bundleId](const MergedSpan& entry) { return entry.state.bundleId == bundleId; });
    if (span == merged.end())
        return;
    setView(DayView::activity);
    setSelection(OverviewSelection::span(span->id()));
    setSelectedTime(span->start);
}

void OverviewModel::openNote(std::int64_t id)
{
    if (m_host)
        m_host->openNote(id);
}

void OverviewModel::updateScreenshotNote(const DayScreenshot& shot, std::string_view note)
{
    if (m_host)
        m_host->updateScreenshotNote(shot, note);
}

void OverviewModel::openMeetingNotes(std::int64_t meetingId)
{
    if (m_host)
        m_host->openMeetingNotes(meetingId);
}

bool OverviewModel::addTodo(std::string_view text)
{
    if (!m_host)
        return false;
    const bool stored = m_host->addTodo(text);
    if (stored && m_todoFilter == TodoFilter::done)
        setTodoFilter(TodoFilter::open);
    return stored;
}

std::optional<DaySummary> OverviewModel::selectedSummary() const
{
    if (m_summaries.empty())
        return std::nullopt;
    if (m_selectedSummaryId) {
        const auto chosen = std::find_if(m_summaries.begin(), m_summaries.end(),
                                         [this](const DaySummary& summary) { return summary.id == *m_selectedSummaryId; });
        if (chosen != m_summaries.end())
            return *chosen;
    }
    return m_summaries.back();
}

std::optional<DayMeeting> OverviewModel::meeting(const DayNote& note) const
{
    if (!data())
        return std::nullopt;
    const auto owner = MeetingOwnership::owner(note.createdAt, data()->meetings);
    if (!owner)
        return std::nullopt;
    const auto found = std::find_if(data()->meetings.begin(), data()->meetings.end(),
                                    [&owner](const DayMeeting& meeting) { return meeting.id == *owner; });
    if (found == data()->meetings.end())
        return std::nullopt;
    return *found;
}

std::vector<DayNote> OverviewModel::visibleNotes() const
{
    std::vector<DayNote> notes;
    if (data()) {
        std::copy_if(data()->notes.begin(), data()->notes.end(), std::back_inserter(notes),
                     [](const DayNote& note) { return !note.isEmpty(); });
    }
    return notes;
}

std::optional<std::filesystem::path> OverviewModel::dataDirectory() const
{
    if (!m_host)
        return std::nullopt;
    return m_host->dataDirectory();
}


std::optional<std::pair<SearchRunner, SearchRunner::Config>> OverviewModel::makeSearchRunner() const
{
    const auto db = m_host ? m_host->database() : nullptr;
    if (!db)
        return std::nullopt;
    const Settings settings = m_host->settingsStore() ? m_host->settingsStore()->settings() : Settings{};
    SearchRunner runner(SearchEngine(db, {std::make_shared<const FTSRetriever>()}), m_host->modelClient(),
                        std::make_shared<const SystemClock>());
    return std::make_pair(std::move(runner), SearchRunner::Config(settings, m_day.calendar()));
}

} // namespace quillmere
