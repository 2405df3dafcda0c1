#include "core/search/SearchParse.h"

#include "core/base/Json.h"
#include "core/base/Text.h"
#include "core/search/Blanks.h"
#include "core/search/KeywordParser.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace quillmere::SearchParse {

namespace {

std::string lowerCased(std::string_view text)
{
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

std::string todayText(const DayRange& today)
{
    const std::string title = today.fullTitle();
    return title.substr(0, title.find(',')) + ", " + today.key();
}

std::optional<SearchQuery::Intent> intentOf(const Json::Value& object)
{
    const auto found = object.find("intent");
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return SearchQuery::intentFromText(trimmedOfBlanks(lowerCased(found->get_ref<const std::string&>())));
}

// A string is a list of one; other values that are not arrays are empty lists; elements that are not
// strings, and names that are empty once trimmed, are dropped.
std::vector<std::string> namesOf(const Json::Value& object, const char* key)
{
    std::vector<std::string> names;
    const auto found = object.find(key);
    if (found == object.end())
        return names;
    const auto take = [&](const Json::Value& value) {
        if (!value.is_string())
            return;
        std::string name = Text::trimmed(value.get_ref<const std::string&>());
        if (!name.empty())
            names.push_back(std::move(name));
    };
    if (found->is_array())
        std::for_each(found->begin(), found->end(), take);
    else
        take(*found);
    return names;
}

std::vector<Term> termsOf(const Json::Value& object)
{
    std::vector<Term> terms;
    std::vector<std::string> seen;
    for (const std::string& name : namesOf(object, "terms")) {
        std::string word = lowerCased(name);
        if (word.empty() || KeywordParser::stopWords().contains(word) ||
            std::find(seen.begin(), seen.end(), word) != seen.end())
            continue;
        seen.push_back(word);
        terms.emplace_back(std::move(word), Term::Source::question);
    }
    return terms;
}

bool isDayKeyShape(std::string_view text)
{
    if (text.size() != 10)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool isHyphen = i == 4 || i == 7;
        if (isHyphen ? text[i] != '-' : (text[i] < '0' || text[i] > '9'))
            return false;
    }
    return true;
}

// The day of a "YYYY-MM-DD" value that names a real date; the calendar would carry 30 February over
// to March, so the date read back from the day's start must be the one written.
std::optional<DayRange> dayOf(const Json::Value& object, const char* key, const DayRange& today)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    const std::string text = trimmedOfBlanks(found->get_ref<const std::string&>());
    if (!isDayKeyShape(text))
        return std::nullopt;
    std::optional<DayRange> day = DayRange::fromKey(text, today.startMinutes(), today.calendar());
    if (!day)
        return std::nullopt;
    try {
        if (DayRange::containing(day->start(), today.startMinutes(), today.calendar()).day() != day->day())
            return std::nullopt;
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
    return day;
}

std::optional<SearchRange> rangeOf(const std::optional<DayRange>& from, const std::optional<DayRange>& to,
                                   const DayRange& today)
{
    if (from && to)
        return SearchRange(*from, *to);
    if (from)
        return SearchRange(*from, from->start() >= today.start() ? *from : today);
    if (to)
        return SearchRange(std::nullopt, *to);
    return std::nullopt;
}

} // namespace

std::string prompt(std::string_view input, const DayRange& today)
{
    std::string text;
    text += "Turn my search over my recorded workday into JSON. Today is " + todayText(today) + ".\n";
    text += "Reply with one JSON object and nothing else:\n";
    text += R"({"intent": "when" | "what" | null, "people": ["name"], "from": "YYYY-MM-DD" | null, )"
            R"("to": "YYYY-MM-DD" | null, "terms": ["word"]})"
            "\n";
    text += "- intent \"when\": the search asks when I talked, chatted, called or met with someone, or who I "
            "talked to.\n";
    text += "- intent \"what\": the search asks what was said, decided, discussed or done, or another question "
            "to answer.\n";
    text += "- intent null: the search is plain keywords.\n";
    text += "- people: the names of people in the search, as written. Empty when nobody is named.\n";
    text += "- from, to: the first and last day the search refers to, such as \"yesterday\", \"on Friday\" or "
            "\"last week\"\n";
    text += "  (Monday to Sunday). null when it names no time.\n";
    text += "- terms: the topic words of the search, as written. Leave out question words, the people, time "
            "words and\n";
    text += "  words such as talk, say, discuss, meet. Use only words from the search.\n";
    text += "\n";
    text += "Search: ";
    text += input;
    return text;
}

LLMRequest request(std::string_view input, const DayRange& today, const std::optional<std::string>& userContext)
{
    return LLMRequest(userContext, prompt(input, today), std::nullopt, maxTokens, false, 0.0, timeout);
}

std::optional<SearchQuery> parse(std::string_view reply, const DayRange& today)
{
    const std::size_t open = reply.find('{');
    const std::size_t close = reply.rfind('}');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    const std::optional<Json::Value> object = Json::parse(Text::repairedUtf8(reply.substr(open, close - open + 1)));
    if (!object || !object->is_object())
        return std::nullopt;
    SearchQuery query;
    query.intent = intentOf(*object);
    query.people = namesOf(*object, "people");
    query.terms = termsOf(*object);
    query.range = rangeOf(dayOf(*object, "from", today), dayOf(*object, "to", today), today);
    return query;
}

} // namespace quillmere::SearchParse
