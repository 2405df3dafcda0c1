#include "core/search/SearchRunner.h"

#include "core/search/KeywordParser.h"
#include "core/search/SearchAnswerPrompt.h"
#include "core/search/SearchParse.h"

#include <exception>
#include <map>
#include <utility>

namespace quillmere {

SearchRunner::Config::Config(LLMConfig llm, std::optional<std::string> userContext, std::string answerPrompt,
                             bool answerThinking, SearchOptions options)
    : llm(std::move(llm))
    , userContext(std::move(userContext))
    , answerPrompt(std::move(answerPrompt))
    , answerThinking(answerThinking)
    , options(std::move(options))
{
}

SearchRunner::Config::Config(const Settings& settings, TimeZone calendar, TimeZone currentZone)
    : Config(LLMConfig(settings), settings.trimmedUserContext(), settings.searchAnswerPrompt,
             settings.searchAnswerThinking, SearchOptions(settings, std::move(calendar), std::move(currentZone)))
{
}

SearchRunner::SearchRunner(SearchEngine engine, std::shared_ptr<const LLMCompleting> llm,
                           std::shared_ptr<const AppClock> clock)
    : m_engine(std::move(engine))
    , m_llm(std::move(llm))
    , m_clock(std::move(clock))
{
}

SearchResults SearchRunner::keyword(std::string_view text, const Config& config) const
{
    return m_engine.firstPages(KeywordParser::query(text), config.options, 1);
}

SearchResults SearchRunner::counted(SearchResults results, const Config& config) const
{
    return m_engine.counted(std::move(results), config.options);
}

SearchResults SearchRunner::morePages(SearchResults results, int pages, const Config& config) const
{
    return m_engine.morePages(std::move(results), config.options, pages);
}

std::optional<SearchQuery> SearchRunner::parse(std::string_view text, const Config& config,
                                               std::stop_token stop) const
{
    if (!config.llm.isConfigured())
        return std::nullopt;
    const LLMRequest request = SearchParse::request(text, today(config), config.userContext);
    std::string reply;
    try {
        reply = m_llm->complete(request, config.llm, std::move(stop)).text;
    } catch (const LLMError&) {
        return std::nullopt;
    }
    // Read against the day the reply arrives in: past midnight "yesterday" is a day later.
    return SearchParse::parse(reply, today(config));
}

std::optional<SearchResults> SearchRunner::refined(const std::optional<SearchQuery>& query,
                                                   const Config& config) const
{
    if (!query || !query->refinesKeywords())
        return std::nullopt;
    return m_engine.results(*query, config.options);
}

std::vector<SearchHit> SearchRunner::answerSources(const SearchResults& results) const
{
    std::vector<Term> terms = results.query.terms;
    for (const std::string& name : results.query.people)
        terms.emplace_back(name, Term::Source::question);
    std::optional<InstantRange> window;
    if (results.query.range)
        window = results.query.range->interval();
    return m_engine.ranked(results.hits, terms, window, SearchEngine::answerSourceLimit);
}

SearchRunner::AnswerResult SearchRunner::answer(std::string_view question, const std::vector<SearchHit>& sources,
                                                const Config& config, std::stop_token stop) const
{
    std::map<std::int64_t, SearchHitText> texts;
    try {
        texts = m_engine.texts(sources);
    } catch (const std::exception& error) {
        // An answer from sources without their texts would read as a real one: report it instead.
        return LLMError::permanent("Reading the sources failed: " + std::string(error.what()));
    }
    std::vector<std::string> blocks;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const auto found = texts.find(sources[i].id);
        const std::optional<SearchHitText> text =
            found == texts.end() ? std::nullopt : std::optional<SearchHitText>(found->second);
        blocks.push_back(SearchAnswerPrompt::sourceBlock(static_cast<std::int64_t>(i) + 1, sources[i], text,
                                                         config.options.dayStartMinutes, config.options.calendar,
                                                         config.options.currentZone));
    }
    const std::string prompt = SearchAnswerPrompt::render(config.answerPrompt, question, today(config), blocks);
    const LLMRequest request = SearchAnswerPrompt::request(prompt, config.answerThinking, config.userContext);
    try {
        const LLMReply reply = m_llm->complete(request, config.llm, std::move(stop));
        return SearchAnswer{reply.text, reply.model.value_or(config.llm.model), reply.durationMs(), sources};
    } catch (const LLMError& error) {
        return error;
    }
}

std::optional<SearchRunner::SourcedAnswer> SearchRunner::answer(std::string_view question, const SearchResults& results,
                                                                const Config& config, std::stop_token stop) const
{
    if (results.query.intent != SearchQuery::Intent::what || results.hits.empty())
        return std::nullopt;
    std::vector<SearchHit> sources;
    try {
        sources = answerSources(results);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (sources.empty())
        return std::nullopt;
    AnswerResult result = answer(question, sources, config, std::move(stop));
    return SourcedAnswer{std::move(sources), std::move(result)};
}

DayRange SearchRunner::today(const Config& config) const
{
    return DayRange::containing(m_clock->now(), config.options.dayStartMinutes, config.options.calendar);
}

} // namespace quillmere
