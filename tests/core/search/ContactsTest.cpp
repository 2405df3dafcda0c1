#include "core/search/Contacts.h"
#include "core/storage/AppDatabase.h"
#include "tests/core/search/SearchRecords.h"
#include "tests/support/DatabaseQueries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/Exception.h>

#include <cstdio>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Local midnight of Tuesday 2024-03-05, one hour east of UTC.
const Instant midnight = instantFromEpochSeconds(1709596800.0 - 3600);

Instant at(int hour, int minute = 0, int second = 0)
{
    return midnight + Seconds(hour * 3600.0 + minute * 60.0 + second);
}

SearchRecords::Window chatWith(const std::string& name)
{
    return SearchRecords::Window{"com.microsoft.teams2", "Microsoft Teams", "Chat | " + name + " | Microsoft Teams",
                                 std::nullopt};
}

const SearchRecords::Window editor{"org.gnome.TextEditor", "Text Editor", "Plan.md", std::nullopt};

// "chat 09:00-09:05 [1 2]" or "call 10:00-10:30 #5 Weekly", times local.
std::string contactText(const Contact& contact)
{
    const auto clock = [](Instant instant) {
        const int minutes = (static_cast<int>((instant - midnight).count()) / 60 % 1440 + 1440) % 1440;
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
        return std::string(text);
    };
    std::string text = std::string(Contact::channelText(contact.channel)) + " " + clock(contact.start) + "-"
        + clock(contact.end);
    if (contact.channel == Contact::Channel::chat) {
        text += " [";
        for (std::size_t i = 0; i < contact.spanIds.size(); ++i)
            text += (i ? " " : "") + std::to_string(contact.spanIds[i]);
        text += "]";
    } else {
        text += " #" + std::to_string(contact.meetingId.value_or(0)) + " " + contact.meetingTitle.value_or("");
    }
    return text;
}

std::vector<std::string> contactTexts(const PersonGroup& group)
{
    std::vector<std::string> texts;
    for (const Contact& contact : group.contacts)
        texts.push_back(contactText(contact));
    return texts;
}

class ContactsTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    SearchRecords records{db};

    std::vector<PersonGroup> groups(const std::vector<std::string>& people,
                                    const std::optional<InstantRange>& range = std::nullopt,
                                    PrivateRules rules = PrivateRules::none)
    {
        const SearchOptions options(std::move(rules), 240, 300, TimeZone::fixed(3600), TimeZone::fixed(3600));
        return db->read(
            [&](SQLite::Database& connection) { return Contacts::groups(connection, people, range, options); });
    }

    std::vector<std::string> contactsOf(const std::string& person)
    {
        const auto found = groups({person});
        return found.empty() ? std::vector<std::string>{} : contactTexts(found.front());
    }
};

} // namespace

TEST_F(ContactsTest, mergesChatSpansWithAPersonUntilAPauseOfFiveMinutes)
{
    records.span(1, at(9), at(9, 5), chatWith("Ada Lovelace"));
    records.span(2, at(9, 9, 59), at(9, 12), chatWith("Ada Lovelace")); // 299 s later
    records.span(3, at(9, 17), at(9, 20), chatWith("Ada Lovelace"));    // 300 s later

    EXPECT_THAT(contactsOf("Ada Lovelace"), ElementsAre("chat 09:17-09:20 [3]", "chat 09:00-09:12 [1 2]"));
}

TEST_F(ContactsTest, measuresThePauseFromTheLatestEndOfTheRun)
{
    records.span(1, at(9), at(9, 30), chatWith("Ada Lovelace"));
    records.span(2, at(9, 10), at(9, 12), chatWith("Ada Lovelace"));
    records.span(3, at(9, 33), at(9, 40), chatWith("Ada Lovelace"));

    EXPECT_THAT(contactsOf("Ada Lovelace"), ElementsAre("chat 09:00-09:40 [1 2 3]"));
}

TEST_F(ContactsTest, ignoresChatsWithOthersPrivateChatsAndTitlesThatNameNobody)
{
    records.span(1, at(9), at(9, 5), chatWith("Ada Lovelace"));
    records.span(2, at(10), at(10, 5), chatWith("Charles Babbage"));
    records.span(3, at(11), at(11, 5), chatWith("ada lovelace"));
    records.span(4, at(12), at(12, 5), chatWith("Ada Lovelace"));
    const PrivateRules rules({PrivateRule(Uuid::random(), std::nullopt, std::nullopt, std::nullopt, "Microsoft")});

    EXPECT_THAT(contactsOf("Ada Lovelace"), ElementsAre("chat 12:00-12:05 [4]", "chat 09:00-09:05 [1]"));
    EXPECT_THAT(groups({"Ada Lovelace"}, std::nullopt, rules), IsEmpty());
}

TEST_F(ContactsTest, aChatRunKeepsTheDayAndOffsetOfItsFirstSpan)
{
    records.span(1, at(3, 50), at(3, 58), chatWith("Ada Lovelace"));
    records.span(2, at(4, 1), std::nullopt, chatWith("Ada Lovelace"), 7200);

    const auto found = groups({"Ada Lovelace"});

    ASSERT_EQ(found.size(), 1u);
    const Contact& chat = found[0].last();
    EXPECT_EQ(chat.dayKey, "2024-03-04");
    EXPECT_EQ(chat.tzOffset, 3600);
    EXPECT_THAT(chat.spanIds, ElementsAre(1, 2));
    EXPECT_EQ(chat.end, at(4, 1)) << "an open span ends at its last heartbeat, here its start";
    EXPECT_EQ(chat.id(), "chat|Ada Lovelace|" + std::to_string(epochMillis(at(3, 50))));
    EXPECT_EQ(chat.duration(), 660.0);
}

TEST_F(ContactsTest, aMeetingNamingThePersonIsACall)
{
    records.span(1, at(8), at(8, 5), chatWith("Ada Lovelace"));
    records.span(2, at(8, 10), at(8, 15), chatWith("Grace Hopper"));
    records.span(3, at(8, 20), at(8, 25), chatWith("Grace Kelly"));
    records.meeting(5, at(10), at(10, 30), "Ada <> Charles Babbage");
    records.meeting(6, at(11), at(11, 30), "Grace x Charles Babbage");
    records.meeting(7, at(12), at(12, 30), "Budget with ADA LOVELACE");
    records.meeting(8, at(13), at(13, 30), "Retro on Ada");

    EXPECT_THAT(contactsOf("Ada Lovelace"),
                ElementsAre("call 12:00-12:30 #7 Budget with ADA LOVELACE",
                            "call 10:00-10:30 #5 Ada <> Charles Babbage", "chat 08:00-08:05 [1]"));
    EXPECT_THAT(contactsOf("Grace Hopper"), ElementsAre("chat 08:10-08:15 [2]")) << "Grace is ambiguous";
    EXPECT_THAT(contactsOf("Grace"), ElementsAre("call 11:00-11:30 #6 Grace x Charles Babbage"));
}

TEST_F(ContactsTest, aMeetingWhoseScreenDescriptionsNameThePersonIsACall)
{
    records.meeting(5, at(10), at(10, 30), "Weekly sync");
    records.screenshot(1, at(10), editor);
    records.analysis(1, at(10, 1), "A call with Émile Zola about the budget");
    records.meeting(6, at(11), at(11, 30), "Planning");
    records.screenshot(2, at(11, 30), std::nullopt);
    records.analysis(2, at(11, 31), "The call window shows EMILE ZOLA");
    records.meeting(7, at(12), at(12, 30), "Review");
    records.screenshot(3, at(12, 5), editor);
    records.analysis(3, at(12, 6), "Zola, Emile");
    records.meeting(8, at(13), at(13, 30), "Private");
    records.screenshot(4, at(13, 5), editor);
    records.analysis(4, at(13, 6), "Emile Zola");
    records.screenshot(9, at(14), editor);
    records.analysis(9, at(14, 1), "Emile Zola after the meetings");
    const PrivateRules rules({PrivateRule(Uuid::random(), "org.gnome.TextEditor", std::nullopt, std::nullopt,
                                          std::nullopt)});

    EXPECT_THAT(contactsOf("Émile Zola"),
                ElementsAre("call 13:00-13:30 #8 Private", "call 11:00-11:30 #6 Planning",
                            "call 10:00-10:30 #5 Weekly sync"));
    const auto withRule = groups({"Émile Zola"}, std::nullopt, rules);
    ASSERT_EQ(withRule.size(), 1u);
    EXPECT_THAT(contactTexts(withRule[0]), ElementsAre("call 11:00-11:30 #6 Planning"));
}

TEST_F(ContactsTest, aRunningMeetingEndsAtItsLastHeartbeat)
{
    records.meeting(5, at(10), std::nullopt, "Ada <> Charles Babbage", "", at(10, 20));

    EXPECT_THAT(contactsOf("Charles Babbage"), ElementsAre("call 10:00-10:20 #5 Ada <> Charles Babbage"));
}

TEST_F(ContactsTest, keepsToTheRangeAndListsAChatBeforeACallAtTheSameStart)
{
    records.span(1, at(10), at(10, 5), chatWith("Ada Lovelace"));
    records.meeting(5, at(10), at(10, 30), "Ada Lovelace <> Charles Babbage");
    records.meeting(6, at(14), at(14, 30), "Ada Lovelace <> Charles Babbage");

    const auto found = groups({"Ada Lovelace"}, InstantRange{at(9), at(14)});

    ASSERT_EQ(found.size(), 1u);
    EXPECT_THAT(contactTexts(found[0]),
                ElementsAre("chat 10:00-10:05 [1]", "call 10:00-10:30 #5 Ada Lovelace <> Charles Babbage"));
    EXPECT_EQ(found[0].last().dayKey, "2024-03-05");
}

TEST_F(ContactsTest, ordersGroupsByTheirLatestContactThenByName)
{
    records.meeting(5, at(10), at(10, 30), "Charles Babbage <> Ada Lovelace");
    records.span(1, at(11), at(11, 5), chatWith("Mary Shelley"));

    const auto found = groups({"Mary Shelley", "Charles Babbage", "Ada Lovelace", "Nobody Here"});

    std::vector<std::string> people;
    for (const PersonGroup& group : found)
        people.push_back(group.id());
    EXPECT_THAT(people, ElementsAre("Mary Shelley", "Ada Lovelace", "Charles Babbage"));
}

TEST_F(ContactsTest, noPeopleNeedsNoDatabase)
{
    execute(*db, "DROP TABLE meetings");

    EXPECT_THAT(groups({}), IsEmpty());
    EXPECT_THROW(groups({"Ada Lovelace"}), SQLite::Exception);
}
