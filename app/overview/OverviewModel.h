#pragma once

#include "app/overview/OverviewSelection.h"
#include "app/overview/SearchState.h"
#include "app/voice/VoiceRecordingModel.h"
#include "core/base/DayRange.h"
#include "core/base/Subscription.h"
#include "core/base/Time.h"
#include "core/base/TimeZone.h"
#include "core/base/Uuid.h"
#include "core/day/ActivityAggregator.h"
#include "core/day/DayData.h"
#include "core/day/DayMeeting.h"
#include "core/day/DayNote.h"
#include "core/day/RecentDay.h"
#include "core/digests/DaySummary.h"
#include "core/digests/MeetingDigest.h"
#include "core/digests/MeetingDigestState.h"
#include "core/digests/PageDigest.h"
#include "core/digests/PageDigestState.h"
#include "core/notes/Clip.h"
#include "core/notes/TodoList.h"
#include "core/search/SearchRunner.h"
#include "core/settings/PrivateRule.h"
#include "core/settings/PrivateRules.h"
#include "core/tracking/ForegroundState.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmere {

class AppClock;
class AppDatabase;
class MainLoop;
class OverviewHost;
class Preferences;

// The state of the overview window: the shown day and everything loaded for it, the page, the item in
// the inspector, the sidebar's days and the todo list, with the navigation between days, the loading
// and the actions the views start. One per process, on the main thread; QtCore only. Each field has a
// change signal that fires only when the field's value really changed.
//
// A load reads the day's records, its summaries, the sidebar's days and the todos on the background
// queue and hands them back to the main loop, where only the answer of the latest load is taken in. A
// day asked for becomes the shown day when its records arrive, in the same turn as they do, so the
// window never shows one day's title over another day's records, nor an empty day while it waits.
class OverviewModel final : public QObject {
    Q_OBJECT

public:
    enum class DayView { summary, activity, apps };
    enum class TodoFilter { open, done, all };

    static constexpr std::string_view viewKey = "overview.view";
    static constexpr std::string_view inspectorKey = "overview.inspector";
    static constexpr Seconds refreshInterval{30.0};
    static constexpr std::size_t recentDayLimit = 7;

    // `clock` gives the current time, `calendar` and `localeId` the user's calendar and locale (whose
    // first weekday shapes the sidebar's month); the page and the inspector's visibility start from
    // `preferences`. Clock, loop and preferences outlive the model.
    OverviewModel(const AppClock& clock, MainLoop& loop, Preferences& preferences, TimeZone calendar,
                  std::string_view localeId, QObject* parent = nullptr);
    ~OverviewModel() override;

    // The application model, once it starts its services: the shown day becomes its today. Without
    // a host every load does nothing. The host outlives the model or is taken back with nullptr first;
    // a load still running for an earlier host is dropped.
    void setHost(OverviewHost* host);
    // Runs a job on a thread other than the main one, in the order given. Without it (a model in a test
    // or a benchmark) loads read on the caller's thread and are taken in at once.
    using Background = std::function<void(std::function<void()> job)>;
    // The queue the loads read on; the model's clock outlives the jobs posted to it.
    void setBackground(Background background);
    OverviewHost* host() const { return m_host; }
    // The zone of the user's calendar, in which the window shows times of day.
    const TimeZone& calendar() const { return m_calendar; }

    // The shown day: the one whose records are loaded, or being loaded for the first time.
    const DayRange& day() const { return m_day; }
    // The loaded day's records, as the aggregator holds them; null before a day is loaded.
    const DayData* data() const { return m_aggregator ? &m_aggregator->data() : nullptr; }
    const std::optional<ActivityAggregator>& aggregator() const { return m_aggregator; }
    const std::vector<DaySummary>& summaries() const { return m_summaries; }
    const std::map<std::int64_t, MeetingDigest>& digests() const { return m_digests; }
    const std::map<std::int64_t, MeetingDigestState>& digestStates() const { return m_digestStates; }
    // The shown day's clips that no private rule matches.
    const std::vector<Clip>& clips() const { return m_clips; }
    const std::map<std::int64_t, PageDigest>& pageDigests() const { return m_pageDigests; }
    const std::map<std::int64_t, PageDigestState>& pageDigestStates() const { return m_pageDigestStates; }
    // The text of the last failed load; none after a successful one.
    const std::optional<std::string>& loadError() const { return m_loadError; }
    // The host's unsavedWrite(): what keeps one of the person's writes from landing, or where the latest
    // one given up was set aside.
    const std::optional<std::string>& unsavedWrite() const { return m_unsavedWrite; }
    const std::optional<std::int64_t>& selectedSummaryId() const { return m_selectedSummaryId; }
    const std::optional<Instant>& selectedTime() const { return m_selectedTime; }
    const std::optional<OverviewSelection>& selection() const { return m_selection; }
    bool isVisible() const { return m_isVisible; }
    // The keys of the month grid's days with activity.
    const std::set<std::string>& activityDays() const { return m_activityDays; }
    const std::vector<RecentDay>& recentDays() const { return m_recentDays; }
    bool showsTodos() const { return m_showsTodos; }
    TodoFilter todoFilter() const { return m_todoFilter; }
    const TodoList& todoList() const { return m_todoList; }
    DayView view() const { return m_view; }
    bool isInspectorShown() const { return m_isInspectorShown; }
    // Today's key and the data version at the last query of the recent days.
    const std::optional<std::pair<std::string, std::int64_t>>& recentLoadedFor() const { return m_recentLoadedFor; }
    // True while the refresh timer runs.
    bool isRefreshing() const { return m_timer.isActive(); }

    void setSelectedSummaryId(std::optional<std::int64_t> id);
    void setSelectedTime(std::optional<Instant> time);
    // A note or clip whose deletion is on its way is gone already: selecting it selects nothing.
    void setSelection(std::optional<OverviewSelection> selection);
    void setTodoFilter(TodoFilter filter);
    // Both are kept in the preferences at every call, equal or not.
    void setView(DayView view);
    void setInspectorShown(bool shown);

    // The current time of the model's clock.
    Instant now() const;
    // The host's today, or without a host the day of the current time starting at 04:00.
    DayRange today() const;
    bool isToday() const { return m_day == today(); }
    // True while a day asked for waits for its records: the shown day stays until they arrive.
    bool isSwitchingDay() const { return m_askedDay.has_value(); }
    // The day after the one asked for last (the shown one unless a switch waits for its records) has begun.
    bool canGoForward() const;
    // The private rules of the settings; none without a host or settings.
    PrivateRules privateRules() const;
    // The rules as of the last load or rule change made here; privateRulesChanged tells when they moved,
    // so that the views marking private items follow a rule made anywhere (settings, inspector, lists).
    const std::vector<PrivateRule>& shownRules() const { return m_shownRules; }

    // What the sidebar and the commands call: a future day is ignored; otherwise the todo list and a
    // shown search give way and the day is selected (asked for before the search ends, so that the
    // window leaving a search waits for the day as it does between two days).
    void show(const DayRange& day);
    // Loads the day (unless it lies in the future); once its records are read it becomes the shown one
    // and the selection is cleared.
    void select(const DayRange& day);
    // The day before or after the one asked for last, through show(): quick presses add up.
    void showPreviousDay();
    void showNextDay();
    void showTodos();

    // Reloads the shown day, or the day asked for while a switch waits for its records. The window calls
    // it when it comes on screen and at every data change.
    void load();
    // Runs the 30 s refresh timer while the window is visible and shows today, and stops it otherwise.
    void updateTimer();
    // The window came on screen: visible, loaded, refreshing when on today.
    void windowDidAppear();
    void windowDidDisappear();
    // Runs `then` once the day asked for is shown: at once when none waits. Dropped when another day is
    // asked for first.
    void whenShown(std::function<void()> then);
    // The host's data version moved: the shown day reloads while the window is on screen.
    void dataVersionDidChange();
    // One of the host's writes on their way failed, landed or was given up: unsavedWrite() follows at
    // once (the lists follow with the reload of the data version that comes with a landing).
    void pendingWritesChanged();

    // Private rules.
    std::optional<PrivateRule> appRule(std::string_view bundleId) const;
    std::vector<PrivateRule> domainRules(const ForegroundState& state) const;
    std::vector<PrivateRule> domainRules(std::string_view domain) const;
    void setPrivate(bool isPrivate, std::string_view bundleId, std::string_view appName);
    void setPrivate(bool isPrivate, std::string_view domain);
    // Appended unless it has no condition or repeats a rule's app, domain and title text.
    void addRule(const PrivateRule& rule);
    void removeRule(const Uuid& id);
    void removeRules(const ForegroundState& state);

    // Each has the host delete the item and, only when that succeeded, clears a selection that shows
    // it; false when nothing was deleted (no host, or the deletion failed).
    bool deleteNote(std::int64_t id);
    bool deleteClip(std::int64_t id);

    // Queue a digest on the next turn of the main loop; progress comes back through the host.
    void generateDigest(std::int64_t meetingId);
    void generatePageDigest(std::int64_t clipId);
    // Oldest first; empty without a database or when the read fails.
    std::vector<MeetingDigest> meetingDigestVersions(std::int64_t meetingId) const;
    std::vector<PageDigest> pageDigestVersions(std::int64_t clipId) const;

    // The activity page with the application's first entry selected and marked on the timeline.
    void showInActivity(std::string_view bundleId);
    void openNote(std::int64_t id);
    // A marked moment's changed note, saved through the host; nothing without one.
    void updateScreenshotNote(const DayScreenshot& shot, std::string_view note);
    void openMeetingNotes(std::int64_t meetingId);
    // True when stored; a stored todo brings the filter from "done" back to "open".
    bool addTodo(std::string_view text);

    // The chosen summary version, else the newest.
    std::optional<DaySummary> selectedSummary() const;
    std::optional<DayMeeting> meeting(const DayNote& note) const;
    // The day's notes without the blank ones.
    std::vector<DayNote> visibleNotes() const;
    std::optional<std::filesystem::path> dataDirectory() const;
    // A new search runner over the database, calling the model through the host's client, with the
    // settings and the shown day's calendar; none without a database.
    std::optional<std::pair<SearchRunner, SearchRunner::Config>> makeSearchRunner() const;

    // Search. A search shown replaces the day page until it ends; its refine and answer jobs carry the
    // search's id and write nothing once another search, or none, is shown.
    const std::string& searchText() const { return m_searchText; }
    void setSearchText(std::string text);
    const std::optional<SearchState>& search() const { return m_search; }
    bool isSearching() const { return m_search.has_value(); }
    // Every increment asks the search field to take the keyboard focus.
    int searchFocusToken() const { return m_searchFocusToken; }
    void requestSearchFocus();
    // The highlighted result row: "hit|" and a hit id, or "contact|" and a contact id.
    const std::optional<std::string>& searchSelectionKey() const { return m_searchSelectionKey; }
    // The live dictation into the search field, while one runs.
    VoiceRecordingModel* searchDictation() const { return m_searchDictation; }
    // What the field shows: the live dictation (the text from before it while nothing is recognised),
    // else the typed text.
    std::string searchFieldText() const;
    // The refine and answer jobs started for the shown search and not yet cancelled.
    std::size_t searchTaskCount() const { return m_searchTasks.size(); }

    // Runs the search for the typed text: keyword hits at once, then with a model configured its reading
    // of the question and, for a question about what happened, its answer. A blank text ends a shown
    // search. Without a database nothing changes.
    void runSearch();
    // Leaves the search: back to the day and page from before the first search (returnToOrigin), or
    // staying in the day a hit opened with the earlier page. The typed text stays.
    void endSearch(bool returnToOrigin);
    // Leaves the search and shows the selected result in its day.
    void showInDay();
    // Shows the day of a result and selects it for the inspector; the search stays shown.
    void openHit(const SearchHit& hit);
    void openContact(const Contact& contact);
    // Opens source `number` (from 1) of a finished answer; any other number does nothing.
    void openSource(std::int64_t number);
    // Asks the model again, with the same sources, after a failed or unreachable attempt.
    void retryAnswer();
    // Loads the texts of the shown hits not loaded yet, in one read; a failure is silent.
    void loadHitTexts();
    // Reads into `search` the texts of the hits it shows that it does not hold yet (a few rows by id).
    void addShownTexts(SearchState& search) const;
    void cancelSearchTasks();
    // One more page of every list of the shown search, and the two collapsed groups.
    void showMoreHits();
    void toggleOtherHits();
    void toggleMentions();

    // What the search field's keys do: Return searches (or ends a dictation keeping its text and
    // searching), Esc ends a dictation, else a shown search, else the selection; the clear button
    // empties the text and ends a shown search; Ctrl+D starts or stops a dictation; typing is dropped
    // while a dictation runs.
    void searchFieldEdited(std::string text);
    void searchFieldSubmitted();
    void searchFieldEscaped();
    void searchFieldCleared();
    void searchFieldDictate();

    // The application model's side of a search dictation: stopping one (keep its text, search with it)
    // and toggling it. Without them the field works without dictation.
    struct SearchDictationControl {
        std::function<void(bool keepText, bool submit)> stop;
        std::function<void()> toggle;
    };
    void setSearchDictationControl(SearchDictationControl control);
    // A search dictation started: the field shows its live text until it ends. The dictation outlives
    // the call to endSearchDictation.
    void beginSearchDictation(VoiceRecordingModel* dictation);
    // It ended: a non-empty text replaces the typed one (else the text from before comes back), the
    // field takes the focus, and with `submit` and a text the search runs.
    void endSearchDictation(const std::optional<std::string>& text, bool submit);

Q_SIGNALS:
    void dayChanged();
    // isSwitchingDay() changed; its end comes after everything the day's records changed.
    void switchingDayChanged();
    void dataChanged();
    void aggregatorChanged();
    void summariesChanged();
    void digestsChanged();
    void digestStatesChanged();
    void clipsChanged();
    void pageDigestsChanged();
    void pageDigestStatesChanged();
    void loadErrorChanged();
    void unsavedWriteChanged();
    void selectedSummaryIdChanged();
    void selectedTimeChanged();
    void selectionChanged();
    void isVisibleChanged();
    void activityDaysChanged();
    void recentDaysChanged();
    void showsTodosChanged();
    void todoFilterChanged();
    void todoListChanged();
    void viewChanged();
    void isInspectorShownChanged();
    void searchTextChanged();
    void searchChanged();
    void searchFocusTokenChanged();
    void searchSelectionKeyChanged();
    void searchDictationChanged();
    void searchFieldTextChanged();
    void privateRulesChanged();

private:
    // Stores the value and emits the signal only when it differs from the stored one.
    template <typename T, typename Signal>
    void assign(T& field, T value, Signal signal);

    // What a load asks for, decided on the main thread, and what it reads off it.
    struct DayAsk;
    struct DayRead;
    static DayRead readDay(const DayAsk& ask, const std::shared_ptr<AppDatabase>& db, const AppClock& clock);
    // Takes in the answer of the latest load; an earlier one is dropped.
    void takeIn(DayRead read);
    // The day asked for becomes the shown one without records (there is nothing to read them from).
    void showAskedDay(const DayRange& day);
    void clearSelections();
    // After the day asked for is shown: its refresh timer, and what waited for it.
    void daySwitched();
    void takeInMeetingDigests(const DayRead& read);
    void loadClips(const DayData& data);
    bool exists(const OverviewSelection& selection) const;
    // What was loaded for the previous day beside its records goes, and with them (forgetLoadedDay)
    // the records too, so a failed load of another day never shows that day's figures under its title.
    void forgetDerived();
    void forgetLoadedDay();
    void timerFired();
    bool deleteItem(std::int64_t id, OverviewSelection::Kind kind, bool (OverviewHost::*action)(std::int64_t));
    // One change of the settings' private rules; nothing without a host or settings.
    bool modifyRules(const std::function<void(std::vector<PrivateRule>&)>& change);
    void refreshRules();
    struct SearchJob;
    void setSearch(std::optional<SearchState> search);
    void setSearchSelectionKey(std::optional<std::string> key);
    // Changes the shown search in place, if one is shown.
    void changeSearch(const std::function<void(SearchState&)>& change);
    // The job is done and resumed: it no longer counts among the search's running jobs.
    void retireSearchJob(const SearchJob* job);
    // Counts all hits of the shown results off the main thread, when they are read page by page.
    void startCount(SearchRunner runner, SearchRunner::Config config);
    // Lets the model read the search's text off the main thread, with the refined results it asks for,
    // their first texts and the sources of their answer.
    void startRefine(SearchRunner runner, SearchRunner::Config config, std::string text, Uuid searchId);
    // Starts the answer job over sources read off the main thread; nothing without sources or for
    // results that ask no question about what was said or done.
    void startAnswer(SearchRunner runner, SearchRunner::Config config, const SearchResults& results,
                     std::vector<SearchHit> sources);
    // Runs `work` on a thread of its own and `resume` with its outcome on the main loop, unless the model
    // is gone, the job was cancelled or the shown search no longer has `searchId`.
    template <typename Outcome>
    void startSearchJob(Uuid searchId, std::function<Outcome(std::stop_token)> work,
                        std::function<void(Outcome)> resume);
    // Shows the refined results read off the main thread, with their texts, and starts the answer.
    void finishRefine(const SearchRunner& runner, const SearchRunner::Config& config,
                      std::optional<SearchResults> refined, std::map<std::int64_t, SearchHitText> texts,
                      std::vector<SearchHit> sources);
    void showSelectionInDay();
    std::optional<OverviewSelection> selectionFor(const SearchHit& hit) const;
    std::optional<OverviewSelection> spanSelection(const std::vector<std::int64_t>& spanIds) const;
    std::optional<Instant> timeOf(const OverviewSelection& selection) const;
    // Emits searchFieldTextChanged when the field's text differs from the one last announced.
    void announceSearchFieldText();

    const AppClock& m_clock;
    MainLoop& m_loop;
    Preferences& m_preferences;
    TimeZone m_calendar;
    int m_firstWeekday;
    OverviewHost* m_host = nullptr;

    DayRange m_day;
    std::optional<ActivityAggregator> m_aggregator;
    std::vector<DaySummary> m_summaries;
    std::map<std::int64_t, MeetingDigest> m_digests;
    std::map<std::int64_t, MeetingDigestState> m_digestStates;
    std::vector<Clip> m_clips;
    std::map<std::int64_t, PageDigest> m_pageDigests;
    std::map<std::int64_t, PageDigestState> m_pageDigestStates;
    std::optional<std::string> m_loadError;
    std::optional<std::string> m_unsavedWrite;
    std::vector<PrivateRule> m_shownRules;
    std::optional<std::int64_t> m_selectedSummaryId;
    std::optional<Instant> m_selectedTime;
    std::optional<OverviewSelection> m_selection;
    bool m_isVisible = false;
    std::set<std::string> m_activityDays;
    std::vector<RecentDay> m_recentDays;
    bool m_showsTodos = false;
    TodoFilter m_todoFilter = TodoFilter::open;
    TodoList m_todoList;
    DayView m_view = DayView::summary;
    bool m_isInspectorShown = true;
    // The day whose records `m_aggregator` holds.
    std::optional<DayRange> m_loadedDay;
    // The day select() asked for, while its records are read; what runs once it is shown.
    std::optional<DayRange> m_askedDay;
    std::vector<std::function<void()>> m_whenShown;
    Background m_background;
    // The number of the latest load; a job that sees a later one skips its reads.
    std::shared_ptr<std::atomic<std::uint64_t>> m_latestLoad = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::optional<std::pair<std::string, std::int64_t>> m_recentLoadedFor;
    // The month interval, day start and data version of the last query of the activity days.
    struct ActivityKey {
        Instant start{};
        Instant end{};
        int startMinutes = 0;
        std::int64_t version = 0;
        friend bool operator==(const ActivityKey&, const ActivityKey&) = default;
    };
    std::optional<ActivityKey> m_activityLoadedFor;
    // The data version of the last successful read of the todos.
    std::optional<std::int64_t> m_todosLoadedFor;
    Subscription m_timer;
    std::string m_searchText;
    std::optional<SearchState> m_search;
    int m_searchFocusToken = 0;
    std::optional<std::string> m_searchSelectionKey;
    QPointer<VoiceRecordingModel> m_searchDictation;
    QMetaObject::Connection m_searchDictationConnection;
    std::optional<std::pair<DayRange, DayView>> m_searchOrigin;
    std::vector<std::shared_ptr<SearchJob>> m_searchTasks;
    // Cancelled jobs whose threads may still wait for the model; joined once they end.
    std::vector<std::shared_ptr<SearchJob>> m_retiredSearchTasks;
    std::optional<std::string> m_textBeforeDictation;
    // The field's text as last announced, so its signal fires only on a real change.
    std::string m_shownSearchFieldText;
    SearchDictationControl m_searchDictationControl;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

template <typename T, typename Signal>
void OverviewModel::assign(T& field, T value, Signal signal)
{
    if (field == value)
        return;
    field = std::move(value);
    Q_EMIT(this->*signal)();
}

} // namespace quillmere
