#include "tests/app/overview/OverviewModelFixture.h"

#include "core/notes/NoteStore.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/Polling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <thread>

namespace quillmere::test {
namespace {

// A model whose loads read on a queue the test runs by hand, job by job.
class OverviewDayLoadTest : public OverviewModelFixture {
protected:
    void SetUp() override
    {
        OverviewModelFixture::SetUp();
        makeModel();
        model->setBackground([this](std::function<void()> job) { jobs.push_back(std::move(job)); });
    }

    // Runs the oldest queued job.
    void runJob()
    {
        ASSERT_FALSE(jobs.empty());
        const auto job = std::move(jobs.front());
        jobs.pop_front();
        job();
    }

    // Shows the day with its records, as a switch and its read on the queue do.
    void showLoaded(const DayRange& day)
    {
        model->select(day);
        runJob();
        loop.runPending();
        ASSERT_EQ(model->day(), day);
    }

    std::deque<std::function<void()>> jobs;
};

// The window waits on it when it leaves a search: the switch starts once however often days are asked
// for meanwhile, and ends once the records of the last one are taken in.
TEST_F(OverviewDayLoadTest, tellsOnceWhenADaySwitchStartsAndOnceWhenItEnds)
{
    int told = 0;
    QObject::connect(model.get(), &OverviewModel::switchingDayChanged, [&told] { ++told; });
    model->select(fixtureDay().adding(-1));
    EXPECT_TRUE(model->isSwitchingDay());
    model->select(fixtureDay().adding(-2));
    EXPECT_EQ(told, 1);

    runJob();
    runJob();
    loop.runPending();
    EXPECT_FALSE(model->isSwitchingDay());
    EXPECT_EQ(model->day(), fixtureDay().adding(-2));
    EXPECT_EQ(told, 2);
}

TEST_F(OverviewDayLoadTest, readsTheDayOnTheQueueAndTakesItInOnTheMainLoop)
{
    model->load();
    EXPECT_FALSE(model->data());
    ASSERT_EQ(jobs.size(), 1u);

    runJob();
    EXPECT_FALSE(model->data());
    loop.runPending();
    ASSERT_TRUE(model->data());
    EXPECT_EQ(model->data()->spans.size(), 12u);
    EXPECT_THAT(model->activityDays(), testing::ElementsAre("2025-03-12"));
    EXPECT_EQ(model->todoList().groups().size(), 1u);
}

TEST_F(OverviewDayLoadTest, aReadOnAnotherThreadReachesTheMainLoop)
{
    std::jthread reader;
    model->setBackground([&reader](std::function<void()> job) { reader = std::jthread(std::move(job)); });
    model->load();
    ASSERT_TRUE(waitUntil([&] { return loop.pendingCount() > 0; }));
    reader.join();
    loop.runPending();
    ASSERT_TRUE(model->data());
    EXPECT_EQ(model->data()->spans.size(), 12u);
}

// Until the new day's records are read the window keeps showing the day it shows, whole: its title,
// its records and its selection; then all of them change in one turn of the loop.
TEST_F(OverviewDayLoadTest, aSwitchShowsTheOtherDayOnlyWithItsRecords)
{
    addSpan(at(-14, 0), at(-13, 0));
    showLoaded(fixtureDay());
    model->setSelection(OverviewSelection::note(1));
    const auto days = count(&OverviewModel::dayChanged);

    model->show(fixtureDay().previous());
    EXPECT_EQ(model->day(), fixtureDay());
    ASSERT_TRUE(model->data());
    EXPECT_EQ(model->data()->spans.size(), 12u);
    EXPECT_EQ(model->selection(), OverviewSelection::note(1));
    EXPECT_EQ(*days, 0);

    runJob();
    loop.runPending();
    EXPECT_EQ(model->day(), fixtureDay().previous());
    EXPECT_EQ(model->data()->spans.size(), 1u);
    EXPECT_FALSE(model->selection());
    EXPECT_EQ(*days, 1);
}

TEST_F(OverviewDayLoadTest, theAnswerOfADayNoLongerAskedForIsDropped)
{
    addSpan(at(-14, 0), at(-13, 0));
    showLoaded(fixtureDay());
    const auto days = count(&OverviewModel::dayChanged);

    model->show(fixtureDay().adding(-2));
    runJob(); // its answer waits on the loop while the next day is asked for
    model->show(fixtureDay().previous());
    runJob();
    loop.runPending();

    EXPECT_EQ(model->day(), fixtureDay().previous());
    ASSERT_TRUE(model->data());
    EXPECT_EQ(model->data()->range.start, fixtureDay().previous().start());
    EXPECT_EQ(model->data()->spans.size(), 1u);
    EXPECT_EQ(*days, 1);
}

TEST_F(OverviewDayLoadTest, daysAskedForFasterThanTheyAreReadAreSkippedButTheLast)
{
    showLoaded(fixtureDay());
    for (int back = 1; back <= 3; ++back)
        model->showPreviousDay();
    ASSERT_EQ(jobs.size(), 3u);
    while (!jobs.empty())
        runJob();

    // The steps add up from the day asked for, and only the last day was read.
    EXPECT_EQ(loop.pendingCount(), 1u);
    loop.runPending();
    EXPECT_EQ(model->day(), fixtureDay().adding(-3));
    EXPECT_EQ(model->data()->range.start, fixtureDay().adding(-3).start());
}

TEST_F(OverviewDayLoadTest, theNextDayStepsFromTheDayAskedForAndNeverIntoTheFuture)
{
    showLoaded(fixtureDay().adding(-2));
    model->showNextDay();
    model->showNextDay();
    model->showNextDay();
    ASSERT_EQ(jobs.size(), 2u);
    while (!jobs.empty())
        runJob();
    loop.runPending();
    EXPECT_EQ(model->day(), fixtureDay());
}

TEST_F(OverviewDayLoadTest, aRefreshWhileADayIsAskedForReadsThatDay)
{
    addSpan(at(-14, 0), at(-13, 0));
    showLoaded(fixtureDay());
    model->show(fixtureDay().previous());
    model->load();
    while (!jobs.empty())
        runJob();
    loop.runPending();
    EXPECT_EQ(model->day(), fixtureDay().previous());
    EXPECT_EQ(model->data()->spans.size(), 1u);
}

// A span hit is selected among the merged spans of its day, which exist only once the day is read.
TEST_F(OverviewDayLoadTest, aHitOnAnotherDayIsSelectedOnceItsDayIsShown)
{
    addSpan(at(-14, 0), at(-13, 0));
    const std::int64_t spanId = queryInt(*host->db, "SELECT max(id) FROM focus_spans");
    showLoaded(fixtureDay());
    SearchHit hit;
    hit.id = 1;
    hit.kind = SearchKind::span;
    hit.sourceIds = {spanId};
    hit.dayKey = fixtureDay().previous().key();

    model->openHit(hit);
    EXPECT_FALSE(model->selection());
    EXPECT_EQ(model->searchSelectionKey(), "hit|1");
    runJob();
    loop.runPending();
    EXPECT_EQ(model->day(), fixtureDay().previous());
    EXPECT_EQ(model->selection(), OverviewSelection::span(spanId));
}

TEST_F(OverviewDayLoadTest, aReadStillRunningForAnEarlierHostIsDropped)
{
    model->load();
    runJob();
    model->setHost(nullptr);
    loop.runPending();
    EXPECT_FALSE(model->data());
}

TEST_F(OverviewDayLoadTest, aNewTodoThatLandedStaysShownOnceWhileTheReloadThatBringsItIsRead)
{
    showLoaded(fixtureDay());
    const InstantRange day{fixtureDay().start(), fixtureDay().end()};
    const auto shownTimes = [this] {
        int times = 0;
        for (const TodoGroup& group : model->todoList().groups())
            times += static_cast<int>(std::count_if(group.todos.begin(), group.todos.end(),
                                                    [](const Todo& todo) { return todo.text == u"Buy milk"; }));
        return times;
    };
    const std::uint64_t todo = host->writesOnTheirWay.add(PendingWrites::NewTodo{u"Buy milk", day, at(17, 50)});
    ++host->version;
    model->load();
    runJob();
    loop.runPending();
    ASSERT_EQ(shownTimes(), 1);

    // It lands: the store holds it, its record goes, and the reload is asked for.
    NoteStore(host->db).appendTodo(u"Buy milk", day, at(17, 50), calendar());
    host->writesOnTheirWay.landed(todo);
    ++host->version;
    model->load();
    loop.runPending();
    EXPECT_EQ(shownTimes(), 1);
    runJob();
    loop.runPending();
    EXPECT_EQ(shownTimes(), 1);
    EXPECT_EQ(model->todoList().groups().front().source.kind, TodoSource::Kind::note);
    EXPECT_NE(model->todoList().groups().front().source.id, 0);
}

} // namespace
} // namespace quillmere::test
