#include "core/tracking/TeamsMeetingTitle.h"
#include "core/tracking/TeamsWindowTitles.h"
#include "tests/support/FakeApplicationWindowTitles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace quillmere;
using Titles = std::vector<std::string>;

namespace {

// "Café" with the accent as a combining mark, and precomposed.
const std::string cafeDecomposed = "Cafe\xCC\x81";
const std::string cafeComposed = "Caf\xC3\xA9";

struct FindCase {
    std::string name;
    Titles titles;
    std::optional<std::string> expected;
};

void PrintTo(const FindCase& c, std::ostream* out)
{
    *out << c.name;
}

class TeamsMeetingTitleFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(TeamsMeetingTitleFind, picksTheTitleThatNamesAMeeting)
{
    EXPECT_EQ(TeamsMeetingTitle::find(GetParam().titles), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Titles, TeamsMeetingTitleFind, ::testing::Values(
    FindCase{"anEmptyList", {}, std::nullopt},
    FindCase{"onlyBlankTitles", {"", "  ", "\n\t"}, std::nullopt},
    FindCase{"aChatBesideAMeetingWindow", {"Chat | Alice Smith | Microsoft Teams", "Weekly sync"}, "Weekly sync"},
    FindCase{"aJoinTitleWinsWhereverItStands", {"Weekly sync", "Meeting join | Budget review"}, "Budget review"},
    FindCase{"aJoinNameIsTrimmed", {"Meeting join |   Budget review \n"}, "Budget review"},
    FindCase{"aJoinOfTheGenericMeetingAlone", {"Meeting join | Microsoft Teams meeting"}, std::nullopt},
    FindCase{"aGenericJoinIsSkippedForTheNextTitle",
             {"Meeting join | Microsoft Teams meeting", "Design review"}, "Design review"},
    FindCase{"theJoinPrefixAlone", {"Meeting join | "}, std::nullopt},
    FindCase{"aSectionAlone", {"Calendar"}, std::nullopt},
    FindCase{"aSectionWithMore", {"Calendar | Microsoft Teams", "Teams | General", "Copilot | Chat"}, std::nullopt},
    FindCase{"everySection", {"Activity", "Chat", "Teams", "Calendar", "Calls", "Meet", "OneDrive", "Files",
                              "Apps", "Copilot"}, std::nullopt},
    FindCase{"aSectionNameStartingAnotherWord", {"Calendar review"}, "Calendar review"},
    FindCase{"sectionsAreCaseSensitive", {"chat | Alice"}, "chat | Alice"},
    FindCase{"genericTitles", {"Microsoft Teams", "Window"}, std::nullopt},
    FindCase{"aGenericTitleWithMore", {"Microsoft Teams Premium demo"}, "Microsoft Teams Premium demo"},
    FindCase{"aTitleWithBlanksAround", {"  Weekly sync \n"}, "Weekly sync"},
    FindCase{"aDecomposedNameComesBackComposed", {"Meeting join | " + cafeDecomposed}, cafeComposed}
));

TEST(TeamsMeetingTitle, showsANameBareTrimmedOrAfterTheJoinPrefix)
{
    EXPECT_TRUE(TeamsMeetingTitle::shows("Weekly sync", {"Chat", "  Weekly sync "}));
    EXPECT_TRUE(TeamsMeetingTitle::shows("Weekly sync", {"Meeting join | Weekly sync"}));
    EXPECT_TRUE(TeamsMeetingTitle::shows("Weekly sync", {"Meeting join |  Weekly sync\n"}));
    EXPECT_TRUE(TeamsMeetingTitle::shows(cafeComposed, {cafeDecomposed}));
    EXPECT_FALSE(TeamsMeetingTitle::shows("Weekly sync", {"Weekly sync | Microsoft Teams"}));
    EXPECT_FALSE(TeamsMeetingTitle::shows("Weekly sync", {"weekly sync"}));
    EXPECT_FALSE(TeamsMeetingTitle::shows("Weekly sync", {}));
}

TEST(TeamsWindowTitles, areTheTitlesOfTheTeamsClientsWindows)
{
    test::FakeApplicationWindowTitles windows;
    windows.set("com.microsoft.teams2", {"Chat | Alice", "", "Weekly sync"});
    windows.set("com.google.Chrome", {"Meeting join | Elsewhere"});

    EXPECT_EQ(TeamsWindowTitles::current(windows), (Titles{"Chat | Alice", "", "Weekly sync"}));
    EXPECT_THAT(windows.reads(), ::testing::ElementsAre("com.microsoft.teams2"));
}

} // namespace
