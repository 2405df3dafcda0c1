#include "app/details/ContactDetail.h"
#include "app/details/SearchTotals.h"
#include "tests/app/details/DetailsFixture.h"
#include "tests/app/details/WidgetTexts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillmere::test {
namespace {

using ::testing::ElementsAre;

SearchHit hit(SearchKind kind, const std::string& dayKey)
{
    SearchHit found;
    found.kind = kind;
    found.sourceIds = {1};
    found.dayKey = dayKey;
    return found;
}

Contact contact(const std::string& person)
{
    Contact met;
    met.person = person;
    return met;
}

TEST(SearchTotals, countKeywordHitsByDayAndKind)
{
    SearchResults results;
    results.hits = {hit(SearchKind::note, "2025-03-12"), hit(SearchKind::screen, "2025-03-12"),
                    hit(SearchKind::note, "2025-03-11")};
    SearchTotals totals(results);
    EXPECT_THAT(textsOf(totals), ElementsAre("3 hits", "2 days", "screen", "1", "note", "2"));

    results.query.intent = SearchQuery::Intent::what;
    results.hits = {hit(SearchKind::pageDigest, "2025-03-12")};
    SearchTotals question(results);
    EXPECT_THAT(textsOf(question),
                ElementsAre("1 hit", "1 day", "page digest", "1", "Select a source or click a citation."));

    SearchTotals none{SearchResults{}};
    EXPECT_THAT(textsOf(none), ElementsAre("0 hits", "0 days"));
}

TEST(SearchTotals, countPeopleContactsAndMentionsOfAWhenQuestion)
{
    SearchResults results;
    results.query.intent = SearchQuery::Intent::when;
    results.query.people = {"Ana", "Ben"};
    results.groups = {PersonGroup{"Ana Lima", {contact("Ana Lima"), contact("Ana Lima")}}};
    results.hits = {hit(SearchKind::span, "2025-03-12")};
    SearchTotals totals(results);
    EXPECT_THAT(textsOf(totals), ElementsAre("Ana, Ben", "1 person, 2 contacts, 1 mention"));

    results.query.people.clear();
    results.hits.clear();
    SearchTotals nobody(results);
    EXPECT_THAT(textsOf(nobody), ElementsAre("Contacts", "1 person, 2 contacts, 0 mentions"));
}

class ContactDetailTest : public DetailsFixture {};

TEST_F(ContactDetailTest, showsTheContactInItsOwnZoneWithTheScreensOfTheCall)
{
    Contact call = contact("Ana Lima");
    call.channel = Contact::Channel::call;
    call.start = at(10, 0);
    call.end = at(10, 30);
    call.tzOffset = 7200;
    call.meetingId = 1;
    call.meetingTitle = "Design review";
    ContactDetail detail(*model, call);
    const auto texts = textsOf(detail);
    EXPECT_EQ(texts.at(0), "Ana Lima");
    EXPECT_EQ(texts.at(1), "Wed 12 Mar \u00b7 11:00\u201311:30 \u00b7 30m");
    EXPECT_TRUE(shows(detail, "Call"));
    EXPECT_TRUE(shows(detail, "Design review"));
    EXPECT_FALSE(shows(detail, "Spans"));
    EXPECT_TRUE(shows(detail, "Screens in this call"));
    // The marked moment and the slides, in the machine's zone; the private bank shot is not in the call.
    EXPECT_TRUE(shows(detail, "10:15"));
    EXPECT_TRUE(shows(detail, "Whiteboard sketch"));
    EXPECT_TRUE(shows(detail, "Slides of the review"));
}

TEST_F(ContactDetailTest, aChatOfSeveralSpansWithoutScreensHasNoScreenHeading)
{
    Contact chat = contact("Ben");
    chat.start = at(13, 30);
    chat.end = at(13, 35);
    chat.tzOffset = 3600;
    chat.spanIds = {4, 5, 6};
    ContactDetail detail(*model, chat);
    EXPECT_TRUE(shows(detail, "Chat"));
    EXPECT_TRUE(shows(detail, "3 merged"));
    EXPECT_FALSE(shows(detail, "Meeting"));
    EXPECT_FALSE(shows(detail, "Screens in this chat"));
}

} // namespace
} // namespace quillmere::test
