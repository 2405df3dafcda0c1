#include "core/search/Contacts.h"

#include "core/search/EpochMilliseconds.h"
#include "core/search/KnownPeople.h"
#include "core/search/SearchEngine.h"
#include "core/search/SearchText.h"
#include "core/tracking/Meeting.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <map>
#include <set>

namespace quillmere::Contacts {

namespace {

struct ChatRun {
    std::vector<SearchDoc> spans;
    std::optional<Instant> latestEnd;
};

Contact chatContact(const std::string& person, const ChatRun& run, const SearchOptions& options)
{
    const SearchDoc& first = run.spans.front();
    Contact contact{
        .person = person,
        .channel = Contact::Channel::chat,
        .start = first.start,
        .end = run.latestEnd.value_or(first.start),
        .tzOffset = first.tzOffset.value_or(0),
        .dayKey = first.dayKey(options.dayStartMinutes, options.currentZone),
    };
    for (const SearchDoc& span : run.spans)
        contact.spanIds.push_back(span.docId);
    return contact;
}

// The runs of each person's chat spans, in time order.
void addChats(SQLite::Database& connection, const std::set<std::string>& people,
              const std::optional<InstantRange>& range, const SearchOptions& options,
              std::map<std::string, std::vector<Contact>>& contacts)
{
    std::map<std::string, std::vector<SearchDoc>> chats;
    for (SearchDoc& span : KnownPeople::chatSpans(connection, range, options.rules)) {
        const auto name = KnownPeople::chatName(span.windowTitle.value_or(""));
        if (name && people.contains(*name))
            chats[*name].push_back(std::move(span));
    }
    for (const auto& [person, spans] : chats) {
        ChatRun run;
        for (const SearchDoc& span : spans) {
            if (!run.spans.empty() && run.latestEnd && (span.start - *run.latestEnd).count() >= chatMergeGap) {
                contacts[person].push_back(chatContact(person, run, options));
                run = ChatRun{};
            }
            run.spans.push_back(span);
            if (span.end && (!run.latestEnd || *span.end > *run.latestEnd))
                run.latestEnd = span.end;
        }
        contacts[person].push_back(chatContact(person, run, options));
    }
}

std::vector<Meeting> meetingsIn(SQLite::Database& connection, const std::optional<InstantRange>& range)
{
    std::string sql = "SELECT * FROM meetings WHERE 1";
    if (range)
        sql += " AND started_at >= ? AND started_at < ?";
    sql += " ORDER BY started_at, id";
    SQLite::Statement query(connection, sql);
    if (range) {
        query.bind(1, epochMilliseconds(range->start));
        query.bind(2, epochMilliseconds(range->end));
    }
    std::vector<Meeting> meetings;
    while (query.executeStep())
        meetings.push_back(Meeting::fromRow(query));
    return meetings;
}

// The folded words of the screen descriptions taken from the meeting's start to its end, both included,
// private ones left out.
std::vector<std::vector<std::string>> descriptionWords(SQLite::Statement& descriptions, Instant start, Instant end,
                                                       const PrivateRules& rules)
{
    descriptions.reset();
    descriptions.bind(1, epochMilliseconds(start));
    descriptions.bind(2, epochMilliseconds(end));
    std::vector<std::vector<std::string>> words;
    while (descriptions.executeStep()) {
        const auto doc = SearchDoc::fromRow(descriptions);
        if (doc && !SearchEngine::isPrivate(*doc, rules))
            words.push_back(SearchText::foldedWords(descriptions.getColumn(9).getString()));
    }
    return words;
}

void addCalls(SQLite::Database& connection, const std::set<std::string>& people,
              const std::optional<InstantRange>& range, const SearchOptions& options,
              std::map<std::string, std::vector<Contact>>& contacts)
{
    const std::vector<Meeting> meetings = meetingsIn(connection, range);
    const std::vector<std::string> known = KnownPeople::load(connection, options.rules);
    const std::set<std::string> knownNames(known.begin(), known.end());
    std::map<std::string, std::vector<std::string>> personWords;
    for (const std::string& person : people)
        personWords[person] = SearchText::foldedWords(person);

    SQLite::Statement descriptions(connection, std::string("SELECT ") + SearchDoc::columns
                                                   + ", d.body FROM search_docs d\n"
                                                     "WHERE d.kind = 'screen' AND d.started_at >= ? AND "
                                                     "d.started_at <= ?");
    for (const Meeting& meeting : meetings) {
        const Instant end = meeting.endedAt.value_or(meeting.lastSeenAt);
        std::set<std::string> titleNames;
        for (const std::string& name : KnownPeople::meetingNames(meeting.title))
            titleNames.insert(name.find(' ') == std::string::npos ? KnownPeople::expandFirstName(name, knownNames)
                                                                  : name);
        const std::vector<std::string> titleWords = SearchText::foldedWords(meeting.title);
        const auto descriptionsWords = descriptionWords(descriptions, meeting.startedAt, end, options.rules);
        const SearchDoc asDocument{
            .docId = meeting.id,
            .kind = SearchKind::meeting,
            .sourceId = meeting.id,
            .start = meeting.startedAt,
            .end = end,
            .tzOffset = meeting.tzOffset,
        };
        const std::string dayKey = asDocument.dayKey(options.dayStartMinutes, options.currentZone);

        for (const std::string& person : people) {
            const std::vector<std::string>& words = personWords[person];
            const bool involved = titleNames.contains(person) || SearchText::containsPhrase(titleWords, words)
                || std::any_of(descriptionsWords.begin(), descriptionsWords.end(),
                               [&](const auto& description) { return SearchText::containsPhrase(description, words); });
            if (!involved)
                continue;
            contacts[person].push_back(Contact{
                .person = person,
                .channel = Contact::Channel::call,
                .start = meeting.startedAt,
                .end = end,
                .tzOffset = meeting.tzOffset,
                .dayKey = dayKey,
                .spanIds = {},
                .meetingId = meeting.id,
                .meetingTitle = meeting.title,
            });
        }
    }
}

} // namespace

std::vector<PersonGroup> groups(SQLite::Database& connection, const std::vector<std::string>& people,
                                const std::optional<InstantRange>& range, const SearchOptions& options)
{
    if (people.empty())
        return {};
    const std::set<std::string> names(people.begin(), people.end());
    std::map<std::string, std::vector<Contact>> contacts;
    addChats(connection, names, range, options, contacts);
    addCalls(connection, names, range, options, contacts);

    std::vector<PersonGroup> out;
    for (auto& [person, list] : contacts) {
        // Newest first; at the same start a chat before a call; otherwise in the order they were made.
        std::stable_sort(list.begin(), list.end(), [](const Contact& a, const Contact& b) {
            if (a.start != b.start)
                return a.start > b.start;
            return Contact::channelText(a.channel) > Contact::channelText(b.channel);
        });
        out.push_back(PersonGroup{person, std::move(list)});
    }
    std::stable_sort(out.begin(), out.end(), [](const PersonGroup& a, const PersonGroup& b) {
        if (a.last().start != b.last().start)
            return a.last().start > b.last().start;
        return a.person < b.person;
    });
    return out;
}

} // namespace quillmere::Contacts
