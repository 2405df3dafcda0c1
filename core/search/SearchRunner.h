#pragma once

#include "core/base/AppClock.h"
#include "core/base/DayRange.h"
#include "core/base/TimeZone.h"
#include "core/llm/LLMCompleting.h"
#include "core/search/SearchAnswer.h"
#include "core/search/SearchEngine.h"
#include "core/search/SearchHit.h"
#include "core/search/SearchOptions.h"
#include "core/search/SearchQuery.h"
#include "core/search/SearchResults.h"
#include "core/settings/Settings.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillmere {

// Runs one search for the search interface: the keyword search shown at once, then, with a model
// configured, the question read by the model, the search again with that reading, and for a question
// about what was said or done the model's answer from the best hits. A value without mutable state.
//
// `keyword`, `counted`, `morePages`, `refined` and `answerSources` read the database on the calling
// thread. `parse` and the two `answer` operations block until the model replies: call them from a
// background thread. The model call is handed the caller's stop token; once it is requested they fail
// with LLMCancelled (the search is abandoned, neither answered nor failed) and with nothing else.
class SearchRunner {
public:
    // The settings of one search, taken when it starts.
    struct Config {
        LLMConfig llm;
        std::optional<std::string> userContext; // the system text of every model request
        std::string answerPrompt;
        bool answerThinking = false;
        SearchOptions options;

        Config(LLMConfig llm, std::optional<std::string> userContext, std::string answerPrompt, bool answerThinking,
               SearchOptions options);
        // From the settings, with the calendar of the day the interface shows; the user context trimmed.
        Config(const Settings& settings, TimeZone calendar, TimeZone currentZone = TimeZone::current());
    };

    // Either the answer or why there is none.
    using AnswerResult = std::variant<SearchAnswer, LLMError>;

    // The sources an answer was asked from, and the outcome.
    struct SourcedAnswer {
        std::vector<SearchHit> sources;
        AnswerResult result;
    };

    SearchRunner(SearchEngine engine, std::shared_ptr<const LLMCompleting> llm, std::shared_ptr<const AppClock> clock);

    // The text as keywords: the first page of hits, not counted yet (SearchEngine::firstPages). Database
    // errors pass through.
    SearchResults keyword(std::string_view text, const Config& config) const;
    // The results with the counts of all their hits (SearchEngine::counted). Database errors pass through.
    SearchResults counted(SearchResults results, const Config& config) const;
    // The results with at least `pages` pages of hits read. Database errors pass through.
    SearchResults morePages(SearchResults results, int pages, const Config& config) const;
    // The text as the model reads it; none without a configured model, on any model error and for a reply
    // that holds no query.
    std::optional<SearchQuery> parse(std::string_view text, const Config& config, std::stop_token stop = {}) const;
    // The results of a parsed query that sets an intent, people or a range; none for anything else.
    // Database errors pass through.
    std::optional<SearchResults> refined(const std::optional<SearchQuery>& query, const Config& config) const;
    // The best hits of the results for their terms and people, at most SearchEngine::answerSourceLimit.
    // Database errors pass through.
    std::vector<SearchHit> answerSources(const SearchResults& results) const;
    // The model's answer to the question from these sources, numbered from 1 in their order, or the
    // model's error. When the sources' texts cannot be read nothing is sent and the error is "Reading the
    // sources failed: " and the reason.
    AnswerResult answer(std::string_view question, const std::vector<SearchHit>& sources, const Config& config,
                        std::stop_token stop = {}) const;
    // The answer for results of a question about what was said or done, from their answer sources; none for
    // other results, results without hits, or when the sources cannot be chosen.
    std::optional<SourcedAnswer> answer(std::string_view question, const SearchResults& results, const Config& config,
                                        std::stop_token stop = {}) const;

private:
    // The user's day at this moment.
    DayRange today(const Config& config) const;

    SearchEngine m_engine;
    std::shared_ptr<const LLMCompleting> m_llm;
    std::shared_ptr<const AppClock> m_clock;
};

} // namespace quillmere
