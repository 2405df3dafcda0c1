#include "core/search/KnownPeople.h"

#include "core/search/EpochMilliseconds.h"
#include "core/search/SearchEngine.h"
#include "core/search/SearchText.h"

#include <SQLiteCpp/Statement.h>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace quillmere::KnownPeople {

namespace {

constexpr std::string_view chatPrefix = "Chat | ";
constexpr std::string_view separator = " | ";
// What the Teams clients on Linux put after the last " | " of a window title.
constexpr std::array<std::string_view, 2> clientNames{"Microsoft Teams", "Teams for Linux"};

icu::UnicodeString unicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::vector<std::string_view> splitAtBlanks(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t next = std::min(text.find(' ', at), text.size());
        if (next > at)
            pieces.push_back(text.substr(at, next - at));
        at = next + 1;
    }
    return pieces;
}

bool isUpperCaseCharacter(const icu::UnicodeString& character)
{
    if (character.countChar32() == 1)
        return u_hasBinaryProperty(character.char32At(0), UCHAR_UPPERCASE);
    icu::UnicodeString upper(character);
    icu::UnicodeString lower(character);
    upper.toUpper(icu::Locale::getRoot());
    lower.toLower(icu::Locale::getRoot());
    return upper == character && lower != character;
}

bool isNameCharacter(UChar32 first)
{
    return u_hasBinaryProperty(first, UCHAR_ALPHABETIC) || first == '-' || first == '\'' || first == '.';
}

bool looksLikeNameWord(std::string_view word)
{
    const icu::UnicodeString u = unicode(word);
    const std::u16string_view view(u.getBuffer(), static_cast<std::size_t>(u.length()));
    const std::vector<std::size_t> bounds = SearchText::characterBounds(view);
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const auto start = static_cast<int32_t>(bounds[i]);
        if (!isNameCharacter(u.char32At(start)))
            return false;
        if (i == 0 && !isUpperCaseCharacter(u.tempSubStringBetween(start, static_cast<int32_t>(bounds[1]))))
            return false;
    }
    return bounds.size() > 1;
}

// Without the space separators and tabs at both ends; line breaks stay.
std::string_view trimmedBlanks(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    const auto isBlank = [](UChar32 c) { return c == '\t' || (c >= 0 && u_charType(c) == U_SPACE_SEPARATOR); };
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (!isBlank(c))
            break;
        begin = next;
    }
    std::int32_t end = length;
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, begin, previous, c);
        if (!isBlank(c))
            break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

std::vector<std::string_view> splitAt(std::string_view text, std::string_view by)
{
    std::vector<std::string_view> pieces;
    std::size_t at = 0;
    for (std::size_t next = text.find(by); next != std::string_view::npos; next = text.find(by, at)) {
        pieces.push_back(text.substr(at, next - at));
        at = next + by.size();
    }
    pieces.push_back(text.substr(at));
    return pieces;
}

} // namespace

bool looksLikeName(std::string_view text, int minWords, int maxWords)
{
    const std::vector<std::string_view> words = splitAtBlanks(text);
    const auto count = static_cast<int>(words.size());
    if (count < minWords || count > maxWords)
        return false;
    for (std::string_view word : words) {
        if (!looksLikeNameWord(word))
            return false;
    }
    return true;
}

std::optional<std::string> chatName(std::string_view windowTitle)
{
    for (std::string_view client : clientNames) {
        const std::string suffix = std::string(separator) + std::string(client);
        if (windowTitle.ends_with(suffix)) {
            windowTitle.remove_suffix(suffix.size());
            break;
        }
    }
    if (!windowTitle.starts_with(chatPrefix))
        return std::nullopt;
    const std::string_view rest = trimmedBlanks(windowTitle.substr(chatPrefix.size()));
    if (rest.find(separator) != std::string_view::npos || !looksLikeName(rest, 2, 4))
        return std::nullopt;
    return std::string(rest);
}

std::vector<std::string> meetingNames(std::string_view meetingTitle)
{
    for (std::string_view by : {std::string_view(" <> "), std::string_view(" x ")}) {
        const std::vector<std::string_view> pieces = splitAt(meetingTitle, by);
        if (pieces.size() != 2)
            continue;
        const std::string_view first = trimmedBlanks(pieces[0]);
        const std::string_view second = trimmedBlanks(pieces[1]);
        if (looksLikeName(first, 1, 4) && looksLikeName(second, 1, 4))
            return {std::string(first), std::string(second)};
    }
    return {};
}

std::string expandFirstName(const std::string& name, const std::set<std::string>& candidates)
{
    const std::string* found = nullptr;
    for (const std::string& candidate : candidates) {
        const std::vector<std::string_view> words = splitAtBlanks(candidate);
        if (words.empty() || words.front() != name)
            continue;
        if (found)
            return name;
        found = &candidate;
    }
    return found ? *found : name;
}

std::vector<SearchDoc> chatSpans(SQLite::Database& connection, const std::optional<InstantRange>& range,
                                 const PrivateRules& rules)
{
    std::string sql = "SELECT id AS doc_id, 'span' AS kind, id AS source_id, started_at, "
                      "coalesce(ended_at, last_seen_at) AS ended_at,\n"
                      "       tz_offset, bundle_id, window_title, url\n"
                      "FROM focus_spans WHERE bundle_id LIKE '";
    sql += teamsBundlePrefix;
    sql += "%' AND window_title LIKE 'Chat | %'";
    if (range)
        sql += " AND started_at >= ? AND started_at < ?";
    sql += " ORDER BY started_at, id";
    SQLite::Statement query(connection, sql);
    if (range) {
        query.bind(1, epochMilliseconds(range->start));
        query.bind(2, epochMilliseconds(range->end));
    }
    std::vector<SearchDoc> spans;
    while (query.executeStep()) {
        auto span = SearchDoc::fromRow(query);
        if (span && !SearchEngine::isPrivate(*span, rules))
            spans.push_back(std::move(*span));
    }
    return spans;
}

std::vector<std::string> load(SQLite::Database& connection, const PrivateRules& rules)
{
    std::set<std::string> chatNames;
    for (const SearchDoc& span : chatSpans(connection, std::nullopt, rules)) {
        if (auto name = chatName(span.windowTitle.value_or("")))
            chatNames.insert(std::move(*name));
    }
    std::vector<std::string> meetingNameList;
    SQLite::Statement titles(connection, "SELECT DISTINCT title FROM meetings");
    while (titles.executeStep()) {
        for (std::string& name : meetingNames(titles.getColumn(0).getString()))
            meetingNameList.push_back(std::move(name));
    }
    std::set<std::string> names = chatNames;
    for (const std::string& name : meetingNameList)
        names.insert(name.find(' ') == std::string::npos ? expandFirstName(name, chatNames) : name);
    return {names.begin(), names.end()};
}

std::vector<std::string> matching(std::string_view name, const std::vector<std::string>& knownNames)
{
    const std::vector<std::string> words = SearchText::foldedWords(name);
    std::vector<std::string> found;
    if (words.empty())
        return found;
    for (const std::string& known : knownNames) {
        if (SearchText::containsPhrase(SearchText::foldedWords(known), words))
            found.push_back(known);
    }
    return found;
}

} // namespace quillmere::KnownPeople
