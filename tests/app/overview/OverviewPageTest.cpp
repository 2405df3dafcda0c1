#include "app/overview/OverviewPage.h"
#include "tests/app/overview/OverviewModelFixture.h"

#include <gtest/gtest.h>

namespace quillmere::test {
namespace {

using Content = OverviewPage::Content;
using View = OverviewModel::DayView;

class OverviewPageTest : public OverviewModelFixture {};

TEST_F(OverviewPageTest, showsThePageOfADayWithRecordsAndTheTodoListOverIt)
{
    makeModel();
    model->select(fixtureDay());
    for (const auto& [view, content] : {std::pair{View::summary, Content::summary},
                                        std::pair{View::activity, Content::activity}, std::pair{View::apps, Content::apps}}) {
        model->setView(view);
        EXPECT_EQ(OverviewPage::content(*model), content);
    }
    model->showTodos();
    EXPECT_EQ(OverviewPage::content(*model), Content::todos);
    EXPECT_EQ(OverviewPage::title(*model), "Todos");
    EXPECT_EQ(OverviewPage::subtitle(*model), "");
}

TEST_F(OverviewPageTest, aDayWithOnlyASummaryShowsItOnTheSummaryPageAlone)
{
    makeModel();
    const DayRange monday = fixtureDay().adding(-2);
    addSummary(monday.key(), at(17, 0) - Seconds(2 * 86400), "A quiet day.");
    model->select(monday);
    const std::pair<View, Content> pages[] = {
        {View::summary, Content::summary}, {View::activity, Content::empty}, {View::apps, Content::empty}};
    for (const auto& [view, content] : pages) {
        model->setView(view);
        EXPECT_EQ(OverviewPage::content(*model), content);
    }
    EXPECT_EQ(OverviewPage::title(*model), "Monday, 10 March");
    EXPECT_EQ(OverviewPage::subtitle(*model), "04:00 – Tue 11 Mar 04:00");
    EXPECT_EQ(OverviewPage::emptyDescription(*model), "Nothing was tracked on Mon 10 Mar 2025.");
}

TEST_F(OverviewPageTest, aFailedLoadWinsOverOlderRecordsAndNothingLoadedIsStillLoading)
{
    makeModel(false);
    EXPECT_EQ(OverviewPage::content(*model), Content::loading);
    model->setHost(host.get());
    model->load();
    hideTable("focus_spans");
    model->load();
    ASSERT_TRUE(model->data());
    EXPECT_EQ(OverviewPage::content(*model), Content::failure);
}

} // namespace
} // namespace quillmere::test
