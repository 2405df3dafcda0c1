#include "app/search/SearchTexts.h"
#include "app/search/SnippetText.h"

#include "tests/support/SummaryFixtureDay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmere::test {
namespace {

DayRange shownDay()
{
    return SummaryFixtureDay::day(); // Wed 12 March 2025, one hour east of UTC, from 04:00
}

Instant at(int hours, int minutes, int seconds = 0)
{
    return SummaryFixtureDay::at(hours, minutes, seconds);
}

SearchHit hit(SearchKind kind, Instant start, std::optional<Instant> end = std::nullopt)
{
    SearchHit hit;
    hit.id = 7;
    hit.kind = kind;
    hit.sourceIds = {3};
    hit.start = start;
    hit.end = end;
    hit.tzOffset = 3600;
    hit.dayKey = "2025-03-12";
    return hit;
}

Contact contact(std::string dayKey, Instant start, Instant end)
{
    Contact contact;
    contact.person = "Anna Berg";
    contact.start = start;
    contact.end = end;
    contact.tzOffset = 3600;
    contact.dayKey = std::move(dayKey);
    return contact;
}

TEST(SearchTextsTest, hitTimesCarryTheDayAndCitationOnSourceRows)
{
    const SearchHit note = hit(SearchKind::note, at(9, 30));
    const SearchHit summary = hit(SearchKind::summary, at(4, 0));
    EXPECT_EQ(SearchTexts::hitTime(note, shownDay()), "09:30");
    EXPECT_EQ(SearchTexts::hitTime(summary, shownDay()), "—");
    EXPECT_EQ(SearchTexts::hitTime(note, shownDay(), 3, true), "[3] Wed 12 Mar 09:30");
    EXPECT_EQ(SearchTexts::hitTime(summary, shownDay(), 2, true), "[2] Wed 12 Mar —");
    SearchHit odd = note;
    odd.dayKey = "2025-3";
    EXPECT_EQ(SearchTexts::hitTime(odd, shownDay(), std::nullopt, true), "2025-3 09:30");
}

TEST(SearchTextsTest, hitTitlesAddTheSpansDurationOrTheMeetingsClockSpan)
{
    const SearchHitText editor{"Text Editor — plan.md", "body"};
    const SearchHitText review{"Design review", "body"};
    struct Case {
        SearchHit hit;
        std::optional<SearchHitText> text;
        std::string title;
    };
    const std::vector<Case> cases{
        {hit(SearchKind::span, at(9, 0), at(9, 42)), editor, "Text Editor — plan.md · 42m"},
        {hit(SearchKind::span, at(9, 0), at(9, 42)), std::nullopt, " · 42m"},
        {hit(SearchKind::meeting, at(10, 0), at(10, 30)), review, "Design review · 10:00–10:30"},
        {hit(SearchKind::digest, at(10, 0), at(10, 30)), review, "Design review · 10:00–10:30"},
        {hit(SearchKind::meeting, at(10, 0)), review, "Design review"},
        {hit(SearchKind::note, at(10, 0), at(10, 30)), review, "Design review"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchTexts::hitTitle(c.hit, c.text), c.title);
}

TEST(SearchTextsTest, chipsShowTheWordsLowerCasedThenPeopleAndRange)
{
    SearchResults keywords;
    keywords.query.terms = {Term("Budget"), Term("Q3")};
    EXPECT_EQ(SearchTexts::chips(keywords), (std::vector<SearchTexts::Chip>{{"budget", false}, {"q3", false}}));

    SearchResults what = keywords;
    what.query.intent = SearchQuery::Intent::what;
    EXPECT_EQ(SearchTexts::chips(what).back(), (SearchTexts::Chip{"all time", true}));

    SearchResults when;
    when.query.intent = SearchQuery::Intent::when;
    when.query.people = {"Anna"};
    when.query.range = SearchRange(shownDay());
    EXPECT_EQ(SearchTexts::chips(when),
              (std::vector<SearchTexts::Chip>{{"person: Anna", true}, {"Wed 12 Mar", true}}));
}

TEST(SearchTextsTest, aNameMatchingSeveralPeopleIsNotedForAQuestionAboutOnePerson)
{
    SearchResults when;
    when.query.intent = SearchQuery::Intent::when;
    when.query.people = {"Anna"};
    when.matchedPeople = {{"Anna", {"Anna Berg", "Anna Kraus", "Anna Lind"}}};
    EXPECT_EQ(SearchTexts::matchNote(when), "3 people match \"Anna\"");
    when.matchedPeople = {{"Anna", {"Anna Berg"}}};
    EXPECT_FALSE(SearchTexts::matchNote(when));
}

TEST(SearchTextsTest, theAnswersLinesCountSourcesInTheSingularAndPlural)
{
    EXPECT_EQ(SearchTexts::sendingText(1), "Sending 1 source to the configured model…");
    EXPECT_EQ(SearchTexts::sendingText(12), "Sending 12 sources to the configured model…");
    SearchAnswer answer{"text", "qwen3", 2300, {hit(SearchKind::note, at(9, 0)), hit(SearchKind::note, at(9, 1)),
                                                hit(SearchKind::note, at(9, 2))}};
    EXPECT_EQ(SearchTexts::answerFooter(answer), "qwen3 · 3 sources · 2.3 s");
    answer.sources.resize(1);
    answer.durationMs = 0;
    EXPECT_EQ(SearchTexts::answerFooter(answer), "qwen3 · 1 source · 0.0 s");
}

TEST(SearchTextsTest, aPersonsLatestContactIsNamedByWeekdayWithinAWeekElseByDate)
{
    struct Case {
        std::vector<std::string> dayKeys; // newest first
        std::string summary;
    };
    const std::vector<Case> cases{
        {{"2025-03-12"}, "1 time · last Wed"},
        {{"2025-03-06", "2025-03-01"}, "2 times · last Thu"},
        {{"2025-03-05"}, "1 time · last 5 Mar"},
        {{"2025-03-02", "2025-02-20", "2025-02-10", "2025-02-01"}, "4 times · last 2 Mar"},
        {{"2025-3"}, "1 time"},
    };
    for (const Case& c : cases) {
        PersonGroup group{"Anna Berg", {}};
        for (const std::string& key : c.dayKeys)
            group.contacts.push_back(contact(key, at(9, 0), at(9, 30)));
        EXPECT_EQ(SearchTexts::personSummary(group, shownDay(), shownDay()), c.summary);
    }
}

TEST(SearchTextsTest, aContactShowsItsClockSpanAndWhatItWasAbout)
{
    Contact call = contact("2025-03-12", at(9, 58), at(10, 41));
    call.channel = Contact::Channel::call;
    call.meetingTitle = "Weekly sync";
    EXPECT_EQ(SearchTexts::contactSpan(call), "09:58–10:41");
    EXPECT_EQ(SearchTexts::contactDetail(call), "\"Weekly sync\"");

    Contact chat = contact("2025-03-12", at(9, 0), at(9, 40));
    chat.spanIds = {4, 5, 6};
    EXPECT_EQ(SearchTexts::contactDetail(chat), "3 spans merged");
    chat.spanIds = {4};
    EXPECT_FALSE(SearchTexts::contactDetail(chat));
}

TEST(SearchTextsTest, snippetHighlightsAreUtf16RangesOverEscapedText)
{
    const QColor black(0, 0, 0);
    // The face is two UTF-16 units: the range of "budget" starts at 3, not at its byte offset 5.
    EXPECT_EQ(SnippetText::highlighted(QString::fromUtf8("😀 budget <i>"), {{3, 9}}, black),
              QString::fromUtf8("😀 <b style=\"color: #000000\">budget</b> &lt;i&gt;"));
    // Out of order, overlapping, empty and beyond the text: left out.
    EXPECT_EQ(SnippetText::highlighted("a & b", {{4, 5}, {0, 1}, {4, 4}, {4, 9}}, black),
              "a &amp; <b style=\"color: #000000\">b</b>");
}

TEST(SearchTextsTest, aSnippetMarksTheSearchedWordsOfTheText)
{
    const QString html = SnippetText::html("Notes on the <budget> for Q3", {"budget"}, QColor(0, 0, 0));
    EXPECT_EQ(html, "Notes on the &lt;<b style=\"color: #000000\">budget</b>&gt; for Q3");
}

} // namespace
} // namespace quillmere::test
