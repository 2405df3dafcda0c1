#include "core/search/KnownPeople.h"
#include "core/storage/AppDatabase.h"
#include "tests/core/search/SearchRecords.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const Instant nine = instantFromEpochSeconds(1709625600); // 2024-03-05 09:00 at +1 h

SearchRecords::Window teams(const std::string& title, const std::string& bundleId = "com.microsoft.teams2")
{
    return SearchRecords::Window{bundleId, "Microsoft Teams", title, std::nullopt};
}

class KnownPeopleTest : public ::testing::Test {
protected:
    std::shared_ptr<AppDatabase> db = AppDatabase::inMemory();
    SearchRecords records{db};
    std::int64_t nextId = 1;

    void chat(const std::string& title, const std::string& bundleId = "com.microsoft.teams2")
    {
        const std::int64_t id = nextId++;
        records.span(id, nine + Seconds(60.0 * id), nine + Seconds(60.0 * id + 30), teams(title, bundleId));
    }

    void meeting(const std::string& title)
    {
        const std::int64_t id = nextId++;
        records.meeting(id, nine + Seconds(60.0 * id), nine + Seconds(60.0 * id + 30), title);
    }

    std::vector<std::string> load(const PrivateRules& rules = PrivateRules::none)
    {
        return db->read([&](SQLite::Database& connection) { return KnownPeople::load(connection, rules); });
    }
};

} // namespace

TEST(KnownPeople, readsTheNameOfATeamsChatWindow)
{
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"Chat | Ada Lovelace", "Ada Lovelace"},
        {"Chat | \t Ada Lovelace \u00a0", "Ada Lovelace"},
        {"Chat | Jean-Luc O'Brien Jr.", "Jean-Luc O'Brien Jr."},
        {"Chat | Émile Zola", "Émile Zola"},
        {"Chat | E\u0301mile Zola", "E\u0301mile Zola"},
        {"Chat | Ada Byron King Lovelace", "Ada Byron King Lovelace"},
        // The Linux clients end the title with the client's name.
        {"Chat | Ada Lovelace | Microsoft Teams", "Ada Lovelace"},
        {"Chat | Ada Lovelace | Teams for Linux", "Ada Lovelace"},
        {"Chat | Microsoft Teams", std::nullopt},
        {"Chat | Ada Lovelace | Project | Microsoft Teams", std::nullopt},
        {"Chat | Ada Lovelace | Project", std::nullopt},
        {"Chat | ", std::nullopt},
        {"Chat | Ada", std::nullopt},
        {"Chat | Ada Byron King Lovelace Countess", std::nullopt},
        {"Chat | ada lovelace", std::nullopt},
        {"Chat | Ada Lovelace2", std::nullopt},
        {"Chat | Ada O’Brien", std::nullopt},
        {"Chat | Ada\tLovelace", std::nullopt},
        {"Chat | Ada Lovelace\n", std::nullopt},
        {"chat | Ada Lovelace", std::nullopt},
        {"Calendar | Microsoft Teams", std::nullopt},
        {"Chat | Ada \xff Lovelace", std::nullopt},
    };
    for (const auto& [title, name] : cases)
        EXPECT_EQ(KnownPeople::chatName(title), name) << title;
}

TEST(KnownPeople, readsTheTwoNamesOfAMeetingTitle)
{
    using Names = std::vector<std::string>;
    const std::vector<std::pair<std::string, Names>> cases{
        {"Ada Lovelace <> Charles Babbage", {"Ada Lovelace", "Charles Babbage"}},
        {"Ada x Charles", {"Ada", "Charles"}},
        {" Ada  <>  Mary Shelley\t", {"Ada", "Mary Shelley"}},
        {"Ada <> Charles <> Mary", {}},
        {"Ada X Charles", {}},
        {"budget review <> planning", {}},
        {"Ada <> Byron King Lovelace Countess Augusta", {}},
        {"Weekly sync", {}},
    };
    for (const auto& [title, names] : cases)
        EXPECT_EQ(KnownPeople::meetingNames(title), names) << title;
}

TEST(KnownPeople, matchesAQueryNameAsWholeFoldedWordsInOrder)
{
    const std::vector<std::string> known{"Ada Lovelace", "Ada Yonath", "Émile Zola"};

    EXPECT_THAT(KnownPeople::matching("Lovelace", known), ElementsAre("Ada Lovelace"));
    EXPECT_THAT(KnownPeople::matching("ada", known), ElementsAre("Ada Lovelace", "Ada Yonath"));
    EXPECT_THAT(KnownPeople::matching("EMILE", known), ElementsAre("Émile Zola"));
    EXPECT_THAT(KnownPeople::matching("Lovelace Ada", known), IsEmpty());
    EXPECT_THAT(KnownPeople::matching("Love", known), IsEmpty());
    EXPECT_THAT(KnownPeople::matching("?!", known), IsEmpty());
}

TEST_F(KnownPeopleTest, loadsTheNamesOfChatsAndMeetingsOnceAndSorted)
{
    chat("Chat | Zoe Adams");
    chat("Chat | Ada Lovelace | Microsoft Teams");
    chat("Chat | Émile Zola", "com.microsoft.teams.modulehost");
    chat("Chat | Ada Lovelace");
    chat("Chat | Not Teams", "org.gnome.Terminal");
    chat("CHAT | Loud Name");
    meeting("Ada Lovelace <> Charles Babbage");
    meeting("Weekly sync");

    EXPECT_THAT(load(), ElementsAre("Ada Lovelace", "Charles Babbage", "Zoe Adams", "Émile Zola"));
}

TEST_F(KnownPeopleTest, expandsAOneWordMeetingNameThatStartsExactlyOneChatName)
{
    chat("Chat | Ada Lovelace");
    chat("Chat | Grace Hopper");
    chat("Chat | Grace Kelly");
    meeting("Ada <> Grace");
    meeting("Ada x Bob");

    EXPECT_THAT(load(), ElementsAre("Ada Lovelace", "Bob", "Grace", "Grace Hopper", "Grace Kelly"));
}

TEST_F(KnownPeopleTest, leavesOutTheNamesOfPrivateChats)
{
    chat("Chat | Ada Lovelace");
    chat("Chat | Secret Friend");
    const PrivateRules rules({PrivateRule(Uuid::random(), std::nullopt, std::nullopt, std::nullopt, "secret")});

    EXPECT_THAT(load(rules), ElementsAre("Ada Lovelace"));
}

TEST_F(KnownPeopleTest, readsTheChatSpansOfARangeOldestFirstWithOpenOnesEndingAtTheirLastHeartbeat)
{
    records.span(1, nine, std::nullopt, teams("Chat | Ada Lovelace"));
    records.span(2, nine - Seconds(3600), nine - Seconds(3500), teams("Chat | Ada Lovelace"));
    records.span(3, nine + Seconds(7200), nine + Seconds(7300), teams("Chat | Ada Lovelace"));
    db->write([](SQLite::Database& connection) {
        connection.exec("UPDATE focus_spans SET last_seen_at = last_seen_at + 45000 WHERE id = 1");
    });

    const auto spans = db->read([&](SQLite::Database& connection) {
        return KnownPeople::chatSpans(connection, InstantRange{nine - Seconds(3600), nine + Seconds(7200)},
                                      PrivateRules::none);
    });

    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].sourceId, 2);
    EXPECT_EQ(spans[1].sourceId, 1);
    EXPECT_EQ(spans[1].end, nine + Seconds(45));
    EXPECT_EQ(spans[1].kind, SearchKind::span);
}
