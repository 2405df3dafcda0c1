#include "app/overview/PrivateMenu.h"
#include "tests/app/overview/OverviewModelFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillmere::test {
namespace {

using Action = PrivateMenu::Action;

class PrivateMenuTest : public OverviewModelFixture {
protected:
    std::vector<Action> actions(const ForegroundState& state) const
    {
        std::vector<Action> result;
        for (const auto& item : PrivateMenu::items(*model, state))
            result.push_back(item.action);
        return result;
    }

    const ForegroundState chrome{"com.google.Chrome", "Google Chrome", "Release notes", "https://news.example/release"};
};

TEST_F(PrivateMenuTest, offersTheApplicationAndTheDomainOfAnUncoveredSpan)
{
    makeModel();
    const auto items = PrivateMenu::items(*model, chrome);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].title, "Mark App as Private");
    EXPECT_EQ(items[1].title, "Mark Domain as Private");
    for (const auto& url : {std::optional<std::string>(), std::optional<std::string>("not a url")}) {
        ForegroundState state = chrome;
        state.url = url;
        EXPECT_THAT(actions(state), testing::ElementsAre(Action::markApp));
    }
}

TEST_F(PrivateMenuTest, marksTheDomainAndThenOffersOnlyToRemoveEveryCoveringRule)
{
    makeModel();
    PrivateMenu::perform(*model, chrome, Action::markDomain);
    ASSERT_EQ(host->storedRules().size(), 1u);
    EXPECT_EQ(host->storedRules()[0].domain, "news.example");
    EXPECT_FALSE(host->storedRules()[0].bundleId);
    PrivateMenu::perform(*model, chrome, Action::markApp);
    EXPECT_EQ(host->storedRules().size(), 2u);
    EXPECT_EQ(PrivateMenu::items(*model, chrome),
              (std::vector<PrivateMenu::Item>{{Action::removeRules, "Remove Private Rule"}}));

    PrivateMenu::perform(*model, chrome, Action::removeRules);
    EXPECT_TRUE(host->storedRules().empty());
    EXPECT_THAT(actions(chrome), testing::ElementsAre(Action::markApp, Action::markDomain));
}

TEST_F(PrivateMenuTest, marksNothingWithoutSettings)
{
    makeHost(false);
    makeModel();
    PrivateMenu::perform(*model, chrome, Action::markApp);
    EXPECT_THAT(actions(chrome), testing::ElementsAre(Action::markApp, Action::markDomain));
}

} // namespace
} // namespace quillmere::test
