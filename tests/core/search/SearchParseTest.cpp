#include "core/search/SearchParse.h"

#include "tests/core/search/SearchQueryPrinter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace quillmere;

namespace {

const TimeZone calendar = TimeZone::fixed(3600);

DayRange day(int month, int dayOfMonth)
{
    return DayRange({2025, month, dayOfMonth}, 240, calendar);
}

// Friday 17 January 2025.
const DayRange today = day(1, 17);

std::vector<Term> termsOf(std::initializer_list<const char*> texts)
{
    std::vector<Term> terms;
    for (const char* text : texts)
        terms.emplace_back(text);
    return terms;
}

SearchQuery queryWith(std::optional<SearchQuery::Intent> intent, std::vector<std::string> people = {},
                      std::optional<SearchRange> range = std::nullopt, std::vector<Term> terms = {})
{
    return SearchQuery{intent, std::move(people), std::move(range), std::move(terms)};
}

SearchQuery rangeOnly(std::optional<DayRange> first, DayRange last)
{
    return queryWith(std::nullopt, {}, SearchRange(std::move(first), std::move(last)));
}

struct ReplyCase {
    const char* name;
    std::string reply;
    std::optional<SearchQuery> expected;
};

void PrintTo(const ReplyCase& c, std::ostream* out)
{
    *out << c.name;
}

class SearchParseReplies : public ::testing::TestWithParam<ReplyCase> {};

const SearchQuery nothingSet{};

std::vector<ReplyCase> replyCases()
{
    using enum SearchQuery::Intent;
    return {
        {"a well-formed object",
         R"({"intent": "what", "people": ["Anna"], "from": "2025-01-13", "to": "2025-01-17", "terms": ["budget"]})",
         queryWith(what, {"Anna"}, SearchRange(day(1, 13), day(1, 17)), termsOf({"budget"}))},
        {"an object in a Markdown code fence", "```json\n{\"intent\": \"when\", \"people\": \"Ben\"}\n```",
         queryWith(when, {"Ben"})},
        {"an object between two sentences",
         "Sure! Here is the query: {\"terms\": [\"Budget\", \"budget\", \"the\", \" \"]} Hope this helps.",
         queryWith(std::nullopt, {}, std::nullopt, termsOf({"budget"}))},
        {"other keys are ignored", R"({"intent": "what", "mood": "curious", "Intent": "when"})", queryWith(what)},
        {"an intent with a trailing blank", R"({"intent": "What "})", queryWith(what)},
        {"an intent in capitals", R"({"intent": "WHEN"})", queryWith(when)},
        {"an intent with a line break", R"({"intent": "what\n"})", nothingSet},
        {"an unknown intent", R"({"intent": "who"})", nothingSet},
        {"an intent that is a number", R"({"intent": 1})", nothingSet},
        {"an intent that is null", R"({"intent": null})", nothingSet},
        {"people with empty, numeric, padded and repeated names",
         R"({"people": ["Anna", "", 7, "  Ben\n", "Anna"]})", queryWith(std::nullopt, {"Anna", "Ben", "Anna"})},
        {"people that is a number", R"({"people": 42})", nothingSet},
        {"people that is null", R"({"people": null})", nothingSet},
        {"terms in one string", R"({"terms": "Roadmap"})",
         queryWith(std::nullopt, {}, std::nullopt, termsOf({"roadmap"}))},
        {"terms keep phrases and drop repeats after lower-casing",
         R"({"terms": ["Q3 Budget", "q3 budget", "Zürich", null, "ZÜRICH"]})",
         queryWith(std::nullopt, {}, std::nullopt, termsOf({"q3 budget", "zürich"}))},
        {"values of the wrong types",
         R"({"intent": ["what"], "people": {"name": "Anna"}, "terms": 5, "from": 20250203, "to": true})",
         nothingSet},
        {"the empty object", "{}", nothingSet},
        {"a day with blanks around it", R"({"from": " 2025-01-13\t", "to": "2025-01-14"})",
         rangeOnly(day(1, 13), day(1, 14))},
        {"a day without leading zeros", R"({"from": "2025-1-3"})", nothingSet},
        {"a day with a time", R"({"from": "2025-01-03T10:00"})", nothingSet},
        {"the thirtieth of February", R"({"from": "2025-02-30"})", nothingSet},
        {"a thirteenth month", R"({"to": "2025-13-01"})", nothingSet},
        {"a day followed by a line break", R"({"from": "2025-01-03\n"})", nothingSet},
        {"a day in other digits", R"({"from": "２０２５-01-03"})", nothingSet},
        {"a past first day alone runs to today", R"({"from": "2025-01-13"})", rangeOnly(day(1, 13), today)},
        {"today as first day alone is one day", R"({"from": "2025-01-17"})", rangeOnly(today, today)},
        {"a later first day alone is that day", R"({"from": "2025-01-20", "to": null})",
         rangeOnly(day(1, 20), day(1, 20))},
        {"a last day alone has no first day", R"({"to": "2025-01-10"})", rangeOnly(std::nullopt, day(1, 10))},
        {"days in the wrong order are swapped", R"({"from": "2025-01-16", "to": "2025-01-13"})",
         rangeOnly(day(1, 13), day(1, 16))},
        {"an impossible first day leaves the last day", R"({"from": "2025-02-30", "to": "2025-01-10"})",
         rangeOnly(std::nullopt, day(1, 10))},
        {"an empty reply", "", std::nullopt},
        {"a sentence", "I cannot turn this into a query.", std::nullopt},
        {"a closing brace before the opening one", "} and then {", std::nullopt},
        {"an opening brace alone", "{\"intent\": \"what\"", std::nullopt},
        {"two objects", R"({"intent": "what"} {"intent": "when"})", std::nullopt},
        {"braces around no JSON", "{intent: what}", std::nullopt},
        {"an object inside an array", R"([{"intent": "what"}])", queryWith(what)},
        {"bytes that are no UTF-8 inside a string", "{\"people\": [\"An\xff\"]}",
         queryWith(std::nullopt, {"An\xef\xbf\xbd"})},
    };
}

TEST_P(SearchParseReplies, readsTheQueryOfTheReply)
{
    EXPECT_EQ(SearchParse::parse(GetParam().reply, today), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Replies, SearchParseReplies, ::testing::ValuesIn(replyCases()));

TEST(SearchParse, readsDaysInTheDayStartAndCalendarOfToday)
{
    const DayRange lateToday({2025, 1, 17}, 600, TimeZone::fixed(-5 * 3600));
    const auto query = SearchParse::parse(R"({"to": "2025-01-15"})", lateToday);
    ASSERT_TRUE(query && query->range);
    EXPECT_EQ(query->range->last(), DayRange({2025, 1, 15}, 600, TimeZone::fixed(-5 * 3600)));
}

TEST(SearchParse, survivesRepliesNoModelShouldSend)
{
    const std::string deep = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(SearchParse::parse(deep, today), nothingSet);
    EXPECT_EQ(SearchParse::parse(R"({"people": ["Anna"], "terms": [1e999]})", today), std::nullopt);
    EXPECT_EQ(SearchParse::parse(R"({"from": "0000-00-00", "to": "9999-12-31"})", today),
              rangeOnly(std::nullopt, DayRange({9999, 12, 31}, 240, calendar)));
}

TEST(SearchParse, asksForTheJsonWithTodayAndTheSearchUnchanged)
{
    const std::string expected =
        "Turn my search over my recorded workday into JSON. Today is Friday, 2025-01-17.\n"
        "Reply with one JSON object and nothing else:\n"
        "{\"intent\": \"when\" | \"what\" | null, \"people\": [\"name\"], \"from\": \"YYYY-MM-DD\" | null, "
        "\"to\": \"YYYY-MM-DD\" | null, \"terms\": [\"word\"]}\n"
        "- intent \"when\": the search asks when I talked, chatted, called or met with someone, or who I talked to.\n"
        "- intent \"what\": the search asks what was said, decided, discussed or done, or another question to "
        "answer.\n"
        "- intent null: the search is plain keywords.\n"
        "- people: the names of people in the search, as written. Empty when nobody is named.\n"
        "- from, to: the first and last day the search refers to, such as \"yesterday\", \"on Friday\" or \"last "
        "week\"\n"
        "  (Monday to Sunday). null when it names no time.\n"
        "- terms: the topic words of the search, as written. Leave out question words, the people, time words and\n"
        "  words such as talk, say, discuss, meet. Use only words from the search.\n"
        "\n"
        "Search:  what did \"Anna\" say?\n";
    EXPECT_EQ(SearchParse::prompt(" what did \"Anna\" say?\n", today), expected);
}

TEST(SearchParse, requestsAShortAnswerWithoutThinking)
{
    const LLMRequest request = SearchParse::request("budget", today, std::string("I lead the finance team."));
    EXPECT_EQ(request.system, "I lead the finance team.");
    EXPECT_EQ(request.prompt, SearchParse::prompt("budget", today));
    EXPECT_EQ(request.imageJPEG, std::nullopt);
    EXPECT_EQ(request.maxTokens, 200);
    EXPECT_FALSE(request.enableThinking);
    EXPECT_EQ(request.temperature, 0.0);
    EXPECT_EQ(request.timeout, Seconds(15));
    EXPECT_FALSE(request.onResponse);
    EXPECT_EQ(SearchParse::request("budget", today, std::nullopt).system, std::nullopt);
}

} // namespace
