// The overview model's search: the flow of one search shown in place of the day, its jobs, and the
// search field's dictation.
#include "app/overview/OverviewModel.h"

#include "app/overview/OverviewHost.h"
#include "app/voice/VoiceRecordingModel.h"
#include "core/base/Log.h"
#include "core/base/MainLoop.h"
#include "core/base/Text.h"
#include "core/llm/LLMCancelled.h"
#include "core/search/FTSRetriever.h"
#include "core/search/KeywordParser.h"
#include "core/search/SearchEngine.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace quillmere {

namespace {

// Stores the value; true when it differs from the stored one, so the change is announced only then.
template <typename T>
bool changed(T& field, T value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

// What a search job read off the main thread: results, and the texts of the hits they add to the lists.
struct FoundHits {
    SearchResults results;
    std::map<std::int64_t, SearchHitText> texts;
    std::optional<std::string> error; // why the search failed
};

// The texts of the hits not yet known; none when they cannot be read (the rows show without text).
std::map<std::int64_t, SearchHitText> textsOf(const std::shared_ptr<AppDatabase>& db, std::vector<SearchHit> hits,
                                              const std::map<std::int64_t, SearchHitText>& known)
{
    std::erase_if(hits, [&known](const SearchHit& hit) { return known.contains(hit.id); });
    if (!db || hits.empty())
        return {};
    try {
        return SearchEngine(db, {std::make_shared<const FTSRetriever>()}).texts(hits);
    } catch (const std::exception&) {
        return {};
    }
}

// What the model made of a search's text, or why it could not be asked, with what was read for it off
// the main thread: the refined results (none when the reading refines nothing or reading them failed),
// the texts of their first page, and the sources of an answer to them. Only refined results can ask
// for an answer (keyword results have no intent), and they replace whatever is shown, so the sources
// always fit the results the answer is written for.
struct RefineOutcome {
    std::optional<SearchQuery> query;
    std::optional<std::string> failure;
    std::optional<SearchResults> refined;
    std::map<std::int64_t, SearchHitText> texts;
    std::vector<SearchHit> sources;
};

// The sources of an answer to the results, empty when they cannot be read or the results ask no question.
std::vector<SearchHit> answerSourcesOf(const SearchRunner& runner, const SearchResults& results)
{
    if (results.query.intent != SearchQuery::Intent::what)
        return {};
    try {
        return runner.answerSources(results);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

struct OverviewModel::SearchJob {
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread;
};

void OverviewModel::setSearchText(std::string text)
{
    if (changed(m_searchText, std::move(text)))
        Q_EMIT searchTextChanged();
    announceSearchFieldText();
}

void OverviewModel::requestSearchFocus()
{
    ++m_searchFocusToken;
    Q_EMIT searchFocusTokenChanged();
}

std::string OverviewModel::searchFieldText() const
{
    if (!m_searchDictation)
        return m_searchText;
    const LiveTranscript& transcript = m_searchDictation->transcript();
    std::string live = Text::trimmed(transcript.finalText + transcript.volatileText);
    if (!live.empty())
        return live;
    return m_textBeforeDictation.value_or(std::string());
}

void OverviewModel::announceSearchFieldText()
{
    std::string text = searchFieldText();
    if (text == m_shownSearchFieldText)
        return;
    m_shownSearchFieldText = std::move(text);
    Q_EMIT searchFieldTextChanged();
}

void OverviewModel::setSearch(std::optional<SearchState> search)
{
    if (changed(m_search, std::move(search)))
        Q_EMIT searchChanged();
}

void OverviewModel::setSearchSelectionKey(std::optional<std::string> key)
{
    if (changed(m_searchSelectionKey, std::move(key)))
        Q_EMIT searchSelectionKeyChanged();
}

void OverviewModel::changeSearch(const std::function<void(SearchState&)>& change)
{
    if (!m_search)
        return;
    SearchState changed = *m_search;
    change(changed);
    setSearch(std::move(changed));
}

void OverviewModel::runSearch()
{
    const std::string text = Text::trimmed(m_searchText);
    if (text.empty()) {
        if (m_search)
            endSearch(true);
        return;
    }
    auto made = makeSearchRunner();
    if (!made)
        return;
    const SearchRunner& runner = made->first;
    const SearchRunner::Config& config = made->second;
    cancelSearchTasks();
    if (!m_searchOrigin)
        m_searchOrigin = std::make_pair(m_day, m_view);
    if (changed(m_showsTodos, false))
        Q_EMIT showsTodosChanged();
    setSelection(std::nullopt);
    setSearchSelectionKey(std::nullopt);

    SearchState state;
    state.id = Uuid::random();
    state.input = text;
    state.results = SearchResults{KeywordParser::query(text), {}, {}, {}};
    state.searching = true;
    state.refining = config.llm.isConfigured();
    setSearch(std::move(state));
    // The keyword search reads the database off the main thread; its hits replace the empty results
    // only while this search is still shown.
    startSearchJob<FoundHits>(
        m_search->id,
        [runner, config, text, db = m_host->database()](std::stop_token) {
            FoundHits found;
            try {
                found.results = runner.keyword(text, config);
            } catch (const std::exception& error) {
                found.results = SearchResults{KeywordParser::query(text), {}, {}, {}};
                found.error = error.what();
                Log::failure("search", error);
            }
            found.texts = textsOf(db, found.results.shownHits(1), {});
            return found;
        },
        [this, runner, config, text](FoundHits found) {
            changeSearch([&found](SearchState& search) {
                search.results = std::move(found.results);
                search.error = std::move(found.error);
                search.texts = std::move(found.texts);
                search.searching = false;
            });
            startCount(runner, config);
            if (config.llm.isConfigured())
                startRefine(runner, config, text, m_search->id);
        });
}

template <typename Outcome>
void OverviewModel::startSearchJob(Uuid searchId, std::function<Outcome(std::stop_token)> work,
                                   std::function<void(Outcome)> resume)
{
    auto job = std::make_shared<SearchJob>();
    job->thread = std::jthread([this, &loop = m_loop, alive = std::weak_ptr<bool>(m_alive), finished = job->finished,
                                handle = job.get(), searchId, work = std::move(work), resume = std::move(resume)](std::stop_token stop) {
        try {
            auto outcome = std::make_shared<Outcome>(work(stop));
            loop.post([this, alive, stop, searchId, resume, outcome, handle] {
                // A job of an earlier search, or one that resumes after the search ended, writes nothing.
                if (!alive.lock() || stop.stop_requested() || !m_search || !(m_search->id == searchId))
                    return;
                retireSearchJob(handle);
                resume(std::move(*outcome));
            });
        } catch (const LLMCancelled&) {
            // The search was left while the model worked: nothing to show.
        } catch (const std::exception& error) {
            Log::failure("search", error);
        }
        finished->store(true);
    });
    m_searchTasks.push_back(std::move(job));
}

void OverviewModel::startCount(SearchRunner runner, SearchRunner::Config config)
{
    if (!m_search || !m_search->results.paging || m_search->results.paging->counts)
        return;
    // The first page is shown already; the counts of a common word take longer and join it when read.
    startSearchJob<std::optional<SearchCounts>>(
        m_search->id,
        [runner, config, results = m_search->results](std::stop_token) -> std::optional<SearchCounts> {
            try {
                return runner.counted(results, config).counts();
            } catch (const std::exception& error) {
                Log::failure("search", error);
                return std::nullopt;
            }
        },
        [this, query = m_search->results.query](std::optional<SearchCounts> counts) {
            if (!counts || !(m_search->results.query == query))
                return;
            changeSearch([&counts](SearchState& search) {
                if (search.results.paging && !search.results.paging->counts)
                    search.results.paging->counts = std::move(counts);
            });
        });
}

void OverviewModel::startRefine(SearchRunner runner, SearchRunner::Config config, std::string text, Uuid searchId)
{
    startSearchJob<RefineOutcome>(
        searchId,
        [runner, config, text, db = m_host ? m_host->database() : nullptr](std::stop_token stop) {
            RefineOutcome outcome;
            try {
                outcome.query = runner.parse(text, config, std::move(stop));
            } catch (const LLMCancelled&) {
                throw;
            } catch (const std::exception& error) {
                Log::failure("search", error);
                outcome.failure = error.what();
                return outcome;
            }
            try {
                outcome.refined = runner.refined(outcome.query, config);
            } catch (const std::exception&) {
                // A refinement that fails leaves the keyword results, as if the model had found nothing to refine.
            }
            if (outcome.refined) {
                outcome.texts = textsOf(db, outcome.refined->shownHits(1), {});
                outcome.sources = answerSourcesOf(runner, *outcome.refined);
            }
            return outcome;
        },
        [this, runner, config](RefineOutcome outcome) {
            if (outcome.failure) {
                // The search must not read as still refining.
                changeSearch([&outcome](SearchState& search) {
                    search.refining = false;
                    search.error = outcome.failure;
                });
                return;
            }
            finishRefine(runner, config, std::move(outcome.refined), std::move(outcome.texts),
                         std::move(outcome.sources));
        });
}

void OverviewModel::finishRefine(const SearchRunner& runner, const SearchRunner::Config& config,
                                 std::optional<SearchResults> refined, std::map<std::int64_t, SearchHitText> texts,
                                 std::vector<SearchHit> sources)
{
    changeSearch([&refined, &texts](SearchState& search) {
        if (refined) {
            search.results = std::move(*refined);
            search.pages = 1;
            search.error.reset();
            for (auto& [id, text] : texts)
                search.texts.insert_or_assign(id, std::move(text));
        }
        search.refining = false;
    });
    loadHitTexts();
    if (m_search && m_search->results.query.intent == SearchQuery::Intent::what)
        startAnswer(runner, config, m_search->results, std::move(sources));
}

void OverviewModel::startAnswer(SearchRunner runner, SearchRunner::Config config, const SearchResults& results,
                                std::vector<SearchHit> sources)
{
    if (!m_search || sources.empty() || results.query.intent != SearchQuery::Intent::what)
        return;
    changeSearch([count = static_cast<int>(sources.size())](SearchState& search) {
        search.answer = SearchAnswerState::writing(count);
    });
    startSearchJob<SearchRunner::AnswerResult>(
        m_search->id,
        [runner, config, question = m_search->input, sources](std::stop_token stop) {
            try {
                return runner.answer(question, sources, config, stop);
            } catch (const LLMCancelled&) {
                throw;
            } catch (const std::exception& error) {
                return SearchRunner::AnswerResult(LLMError::permanent(error.what()));
            }
        },
        [this, sources](SearchRunner::AnswerResult result) {
            changeSearch([&](SearchState& search) {
                if (auto* answer = std::get_if<SearchAnswer>(&result))
                    search.answer = SearchAnswerState::done(std::move(*answer));
                else if (const auto& error = std::get<LLMError>(result); error.isUnreachable())
                    search.answer = SearchAnswerState::offline(sources);
                else
                    search.answer = SearchAnswerState::failed(error.message(), sources);
            });
            loadHitTexts();
        });
}

void OverviewModel::addShownTexts(SearchState& search) const
{
    for (auto& [id, text] : textsOf(m_host ? m_host->database() : nullptr, search.shownHits(), search.texts))
        search.texts.insert_or_assign(id, std::move(text));
}

void OverviewModel::loadHitTexts()
{
    changeSearch([this](SearchState& search) { addShownTexts(search); });
}

void OverviewModel::retireSearchJob(const SearchJob* job)
{
    const auto found = std::find_if(m_searchTasks.begin(), m_searchTasks.end(),
                                    [job](const std::shared_ptr<SearchJob>& held) { return held.get() == job; });
    if (found == m_searchTasks.end())
        return;
    m_retiredSearchTasks.push_back(std::move(*found));
    m_searchTasks.erase(found);
}

void OverviewModel::cancelSearchTasks()
{
    for (auto& job : m_searchTasks) {
        job->thread.request_stop();
        m_retiredSearchTasks.push_back(std::move(job));
    }
    m_searchTasks.clear();
    // Joining a finished thread does not wait.
    std::erase_if(m_retiredSearchTasks, [](const std::shared_ptr<SearchJob>& job) { return job->finished->load(); });
}

void OverviewModel::retryAnswer()
{
    if (!m_search)
        return;
    auto made = makeSearchRunner();
    if (!made || !m_search->answer.canRetry())
        return;
    startAnswer(made->first, made->second, m_search->results, m_search->answer.sources);
}

void OverviewModel::endSearch(bool returnToOrigin)
{
    cancelSearchTasks();
    if (m_searchDictation) {
        if (m_searchDictationControl.stop)
            m_searchDictationControl.stop(false, false);
        else
            endSearchDictation(std::nullopt, false);
    }
    const auto origin = m_searchOrigin;
    m_searchOrigin.reset();
    // The day to go back to is asked for before the search goes: the window keeps the results until
    // that day's records arrive, as it keeps one day until the next one's arrive.
    if (origin && returnToOrigin)
        select(origin->first);
    setSearch(std::nullopt);
    setSearchSelectionKey(std::nullopt);
    setSelection(std::nullopt);
    if (origin)
        setView(origin->second);
}

std::optional<OverviewSelection> OverviewModel::spanSelection(const std::vector<std::int64_t>& spanIds) const
{
    if (!m_aggregator)
        return std::nullopt;
    for (const MergedSpan& span : m_aggregator->merged()) {
        const bool holds = std::any_of(spanIds.begin(), spanIds.end(), [&span](std::int64_t id) {
            return std::find(span.spanIds.begin(), span.spanIds.end(), id) != span.spanIds.end();
        });
        if (holds)
            return OverviewSelection::span(span.id());
    }
    return std::nullopt;
}

std::optional<OverviewSelection> OverviewModel::selectionFor(const SearchHit& hit) const
{
    switch (hit.kind) {
    case SearchKind::screen:
    case SearchKind::marked:
        return OverviewSelection::screenshot(hit.sourceId());
    case SearchKind::note:
        return OverviewSelection::note(hit.sourceId());
    case SearchKind::voice:
        return std::nullopt;
    case SearchKind::meeting:
    case SearchKind::digest:
        return OverviewSelection::meeting(hit.sourceId());
    case SearchKind::summary:
        return OverviewSelection::summary();
    case SearchKind::span:
        return spanSelection(hit.sourceIds);
    case SearchKind::page:
    case SearchKind::pageDigest:
        return OverviewSelection::clip(hit.sourceId());
    }
    return std::nullopt;
}

void OverviewModel::openHit(const SearchHit& hit)
{
    const auto day = DayRange::fromKey(hit.dayKey, m_day.startMinutes(), m_day.calendar());
    if (!day)
        return;
    if (!(*day == m_askedDay.value_or(m_day)))
        select(*day);
    setSearchSelectionKey("hit|" + std::to_string(hit.id));
    // A span is found among the day's merged spans, so the selection waits for them.
    whenShown([this, hit] { setSelection(selectionFor(hit)); });
}

void OverviewModel::openContact(const Contact& contact)
{
    const auto day = DayRange::fromKey(contact.dayKey, m_day.startMinutes(), m_day.calendar());
    if (!day)
        return;
    if (!(*day == m_askedDay.value_or(m_day)))
        select(*day);
    setSearchSelectionKey("contact|" + contact.id());
    whenShown([this, contact] { setSelection(OverviewSelection::of(contact)); });
}

void OverviewModel::openSource(std::int64_t number)
{
    if (!m_search || m_search->answer.kind != SearchAnswerState::Kind::done || !m_search->answer.answer)
        return;
    const auto& sources = m_search->answer.answer->sources;
    if (number < 1 || number > static_cast<std::int64_t>(sources.size()))
        return;
    const SearchHit source = sources[static_cast<std::size_t>(number - 1)];
    openHit(source);
}

std::optional<Instant> OverviewModel::timeOf(const OverviewSelection& selection) const
{
    if (!data())
        return std::nullopt;
    const auto find = [&selection](const auto& items) { return std::find_if(items.begin(), items.end(), [&selection](const auto& item) { return item.id == selection.id; }); };
    switch (selection.kind) {
    case OverviewSelection::Kind::screenshot:
        if (const auto found = find(data()->screenshots); found != data()->screenshots.end())
            return found->takenAt;
        break;
    case OverviewSelection::Kind::span:
        if (m_aggregator) {
            const auto& merged = m_aggregator->merged();
            const auto found = std::find_if(merged.begin(), merged.end(),
                                            [&selection](const MergedSpan& span) { return span.id() == selection.id; });
            if (found != merged.end())
                return found->start;
        }
        break;
    case OverviewSelection::Kind::meeting:
        if (const auto found = find(data()->meetings); found != data()->meetings.end())
            return found->start;
        break;
    case OverviewSelection::Kind::note:
        if (const auto found = find(data()->notes); found != data()->notes.end())
            return found->createdAt;
        break;
    case OverviewSelection::Kind::clip:
        if (const auto found = find(m_clips); found != m_clips.end())
            return found->firstClippedAt;
        break;
    case OverviewSelection::Kind::contact:
        if (selection.contact)
            return selection.contact->start;
        break;
    case OverviewSelection::Kind::app:
    case OverviewSelection::Kind::summary:
        break;
    }
    return std::nullopt;
}

void OverviewModel::showInDay()
{
    // The selection of a result whose day is still being read comes with the day.
    whenShown([this] { showSelectionInDay(); });
}

void OverviewModel::showSelectionInDay()
{
    if (!m_search || !m_selection)
        return;
    std::optional<OverviewSelection> target = m_selection;
    if (target->kind == OverviewSelection::Kind::contact && target->contact) {
        const Contact contact = *target->contact;
        target = contact.meetingId ? std::optional(OverviewSelection::meeting(*contact.meetingId))
                                   : spanSelection(contact.spanIds);
    }
    endSearch(false);
    const bool onSummary = target && (target->kind == OverviewSelection::Kind::clip ||
                                      target->kind == OverviewSelection::Kind::summary);
    setView(onSummary ? DayView::summary : DayView::activity);
    setSelection(target);
    setSelectedTime(target ? timeOf(*target) : std::nullopt);
}

void OverviewModel::showMoreHits()
{
    const int pages = m_search ? m_search->pages + 1 : 0;
    const auto wanted = static_cast<std::size_t>(pages) * SearchState::pageSize;
    if (!m_search || !m_search->results.paging || m_search->results.completeHitCount() >= wanted) {
        // One change, so that the list is built once with the page and its texts.
        changeSearch([this](SearchState& search) {
            ++search.pages;
            addShownTexts(search);
        });
        return;
    }
    auto made = makeSearchRunner();
    if (!made)
        return;
    // The next page is read off the main thread; the lists grow when it is there, unless the results
    // were replaced meanwhile (by the model's reading of the question).
    startSearchJob<FoundHits>(
        m_search->id,
        [runner = made->first, config = made->second, results = m_search->results, pages,
         known = m_search->texts, db = m_host->database()](std::stop_token) {
            FoundHits found;
            try {
                found.results = runner.morePages(results, pages, config);
            } catch (const std::exception& error) {
                found.results = results;
                found.error = error.what();
                Log::failure("search", error);
            }
            found.texts = textsOf(db, found.results.shownHits(pages), known);
            return found;
        },
        [this, pages, query = m_search->results.query](FoundHits found) {
            if (found.error || !(m_search->results.query == query) || m_search->pages >= pages)
                return;
            changeSearch([&found, pages](SearchState& search) {
                // Counts that came while the page was read stay.
                if (found.results.paging && !found.results.paging->counts && search.results.paging)
                    found.results.paging->counts = search.results.paging->counts;
                search.results = std::move(found.results);
                search.pages = pages;
                for (auto& [id, text] : found.texts)
                    search.texts.insert_or_assign(id, std::move(text));
            });
        });
}

void OverviewModel::toggleOtherHits()
{
    changeSearch([this](SearchState& search) {
        search.showOtherHits = !search.showOtherHits;
        addShownTexts(search);
    });
}

void OverviewModel::toggleMentions()
{
    changeSearch([this](SearchState& search) {
        search.showMentions = !search.showMentions;
        addShownTexts(search);
    });
}

void OverviewModel::searchFieldEdited(std::string text)
{
    if (m_searchDictation) {
        // Typing is dropped while a dictation runs; the field shows the live text again.
        m_shownSearchFieldText = text;
        announceSearchFieldText();
        return;
    }
    setSearchText(std::move(text));
}

void OverviewModel::searchFieldSubmitted()
{
    if (m_searchDictation && m_searchDictationControl.stop)
        m_searchDictationControl.stop(true, true);
    else
        runSearch();
}

void OverviewModel::searchFieldEscaped()
{
    if (m_searchDictation && m_searchDictationControl.stop)
        m_searchDictationControl.stop(false, false);
    else if (m_search)
        endSearch(true);
    else
        setSelection(std::nullopt);
}

void OverviewModel::searchFieldCleared()
{
    setSearchText(std::string());
    if (m_search)
        endSearch(true);
}

void OverviewModel::searchFieldDictate()
{
    if (m_searchDictationControl.toggle)
        m_searchDictationControl.toggle();
}

void OverviewModel::setSearchDictationControl(SearchDictationControl control)
{
    m_searchDictationControl = std::move(control);
}

void OverviewModel::beginSearchDictation(VoiceRecordingModel* dictation)
{
    QObject::disconnect(m_searchDictationConnection);
    m_textBeforeDictation = m_searchText;
    m_searchDictation = dictation;
    if (dictation) {
        m_searchDictationConnection = QObject::connect(dictation, &VoiceRecordingModel::transcriptChanged, this,
                                                       [this] { announceSearchFieldText(); });
    }
    Q_EMIT searchDictationChanged();
    announceSearchFieldText();
}

void OverviewModel::endSearchDictation(const std::optional<std::string>& text, bool submit)
{
    QObject::disconnect(m_searchDictationConnection);
    const bool wasDictating = !m_searchDictation.isNull();
    m_searchDictation = nullptr;
    const bool spoke = text && !text->empty();
    const std::optional<std::string> restored = spoke ? text : m_textBeforeDictation;
    if (restored && changed(m_searchText, *restored))
        Q_EMIT searchTextChanged();
    m_textBeforeDictation.reset();
    if (wasDictating)
        Q_EMIT searchDictationChanged();
    announceSearchFieldText();
    requestSearchFocus();
    if (submit && spoke)
        runSearch();
}

} // namespace quillmere
