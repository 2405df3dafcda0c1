#include "core/notes/NoteStore.h"
#include "core/notes/TodoToggle.h"
#include "core/notes/Utf16.h"
#include "tests/app/overview/OverviewModelFixture.h"

#include "core/search/Contact.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/Polling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace quillmere::test {
namespace {

using ::testing::ElementsAre;

bool listsDay(const std::vector<RecentDay>& days, const std::string& key)
{
    return std::any_of(days.begin(), days.end(), [&key](const RecentDay& day) { return day.day.key() == key; });
}

class OverviewModelTest : public OverviewModelFixture {};

TEST_F(OverviewModelTest, startsOnTheStoredPageAndInspectorOrTheirDefaults)
{
    struct Case {
        std::optional<std::string> view;
        std::optional<bool> inspector;
        OverviewModel::DayView expectedView;
        bool expectedInspector;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, OverviewModel::DayView::summary, true},
        {"apps", std::nullopt, OverviewModel::DayView::apps, true},
        {"activity", false, OverviewModel::DayView::activity, false},
        {"Activity", true, OverviewModel::DayView::summary, true},
    };
    for (const Case& c : cases) {
        preferences->remove(OverviewModel::viewKey);
        preferences->remove(OverviewModel::inspectorKey);
        if (c.view)
            preferences->setText(OverviewModel::viewKey, *c.view);
        if (c.inspector)
            preferences->setFlag(OverviewModel::inspectorKey, *c.inspector);
        makeModel();
        EXPECT_EQ(model->view(), c.expectedView) << c.view.value_or("(none)");
        EXPECT_EQ(model->isInspectorShown(), c.expectedInspector) << c.view.value_or("(none)");
    }
    preferences->setInteger(OverviewModel::inspectorKey, 0);
    makeModel();
    EXPECT_TRUE(model->isInspectorShown());
}

TEST_F(OverviewModelTest, writesThePageAndInspectorAtEveryAssignmentButSignalsOnlyChanges)
{
    makeModel();
    const auto viewChanges = count(&OverviewModel::viewChanged);
    model->setView(OverviewModel::DayView::apps);
    preferences->remove(OverviewModel::viewKey);
    model->setView(OverviewModel::DayView::apps);
    EXPECT_EQ(*viewChanges, 1);
    EXPECT_EQ(preferences->text(OverviewModel::viewKey), "apps");
    ASSERT_TRUE(preferences->flush(test::patience));
    EXPECT_EQ(Preferences(sandbox() / "config", "de.orvanto.Quillmere").text(OverviewModel::viewKey), "apps");

    const auto inspectorChanges = count(&OverviewModel::isInspectorShownChanged);
    preferences->remove(OverviewModel::inspectorKey);
    model->setInspectorShown(true);
    EXPECT_EQ(*inspectorChanges, 0);
    EXPECT_EQ(preferences->flag(OverviewModel::inspectorKey), true);
}

TEST_F(OverviewModelTest, withoutTheApplicationLoadsNothingAndDaysStartAtFour)
{
    clock.set(at(26, 0)); // 02:00 on Thursday: still Wednesday's day
    makeModel(false);
    EXPECT_EQ(model->today(), fixtureDay());
    EXPECT_EQ(model->day(), fixtureDay());
    EXPECT_TRUE(model->isToday());
    EXPECT_FALSE(model->canGoForward());
    model->load();
    EXPECT_FALSE(model->data());
    EXPECT_TRUE(model->recentDays().empty());
    EXPECT_TRUE(model->todoList().groups().empty());

    clock.set(at(28, 0));
    EXPECT_TRUE(model->canGoForward());
    EXPECT_FALSE(model->isToday());
}

TEST_F(OverviewModelTest, loadsTheShownDayWithItsSidebarAndTodos)
{
    makeModel();
    model->select(fixtureDay());
    ASSERT_TRUE(model->data());
    ASSERT_TRUE(model->aggregator());
    EXPECT_EQ(model->data()->spans.size(), 12u);
    EXPECT_EQ(model->data()->idleThreshold, Seconds(300));
    EXPECT_EQ(model->aggregator()->data(), *model->data());
    EXPECT_EQ(model->clips().size(), 2u);
    EXPECT_EQ(model->pageDigestStates().size(), 2u);
    EXPECT_THAT(host->pageDigestReads, ElementsAre(2u));
    EXPECT_THAT(model->activityDays(), ElementsAre("2025-03-12"));
    ASSERT_FALSE(model->recentDays().empty());
    EXPECT_EQ(model->recentDays().front().day.key(), "2025-03-12");
    EXPECT_EQ(model->todoList().groups().size(), 1u);
    EXPECT_FALSE(model->loadError());
    EXPECT_TRUE(model->isToday());
    EXPECT_FALSE(model->canGoForward());
}

TEST_F(OverviewModelTest, showsAnotherDayWithItsOwnRecordsAndCanGoForwardFromIt)
{
    addSpan(at(-14, 0), at(-13, 0));
    makeModel();
    model->select(fixtureDay());
    model->show(fixtureDay().previous());
    EXPECT_EQ(model->day(), fixtureDay().previous());
    ASSERT_TRUE(model->data());
    EXPECT_EQ(model->data()->spans.size(), 1u);
    EXPECT_TRUE(model->clips().empty());
    EXPECT_FALSE(model->isToday());
    EXPECT_TRUE(model->canGoForward());
    // The sidebar's month and recent days do not depend on the shown day.
    EXPECT_THAT(model->activityDays(), ElementsAre("2025-03-11", "2025-03-12"));
    EXPECT_EQ(model->recentDays().front().day.key(), "2025-03-12");
}

TEST_F(OverviewModelTest, neverShowsAFutureDay)
{
    makeModel();
    model->select(fixtureDay());
    model->showTodos();
    model->show(fixtureDay().next());
    model->select(fixtureDay().next());
    EXPECT_EQ(model->day(), fixtureDay());
    EXPECT_TRUE(model->showsTodos());
}

TEST_F(OverviewModelTest, showingADayLeavesTheTodosClearsTheSelectionAndLoadsIt)
{
    makeModel();
    model->select(fixtureDay());
    model->setSelection(OverviewSelection::note(1));
    model->setSelectedTime(at(10, 0));
    model->showTodos();
    EXPECT_FALSE(model->selection());
    model->setSelection(OverviewSelection::note(1));
    model->show(fixtureDay().previous());
    EXPECT_FALSE(model->showsTodos());
    EXPECT_FALSE(model->selection());
    EXPECT_FALSE(model->selectedTime());
    EXPECT_EQ(model->data()->range.start, fixtureDay().previous().start());

    // Selecting the shown day again clears the selection too.
    model->setSelection(OverviewSelection::summary());
    model->select(fixtureDay().previous());
    EXPECT_FALSE(model->selection());
}

TEST_F(OverviewModelTest, followsTheDayStartSettingOnTheSameCalendarDate)
{
    struct Case {
        std::int64_t setting;
        int expected;
    };
    makeModel();
    model->select(fixtureDay());
    for (const Case c : {Case{2000, 1439}, Case{-5, 0}, Case{300, 300}}) {
        host->settings->update([&c](Settings& settings) { settings.dayStartMinutes = c.setting; });
        model->load();
        EXPECT_EQ(model->day(), DayRange({2025, 3, 12}, c.expected, calendar())) << c.setting;
        EXPECT_EQ(model->data()->range.start, DayRange({2025, 3, 12}, c.expected, calendar()).start());
    }
    EXPECT_EQ(model->day().start(), at(5, 0));
    EXPECT_TRUE(model->isToday());
}

TEST_F(OverviewModelTest, isNotTodayWhileTheShownDayHasAnotherStartThanTheSetting)
{
    makeModel();
    model->select(fixtureDay());
    host->settings->update([](Settings& settings) { settings.dayStartMinutes = 300; });
    EXPECT_FALSE(model->isToday());
    model->load();
    EXPECT_TRUE(model->isToday());
}

TEST_F(OverviewModelTest, readsTheDayWithTheIdleThresholdOfTheSettingsOrFiveMinutes)
{
    makeModel();
    host->settings->update([](Settings& settings) { settings.idleThresholdSeconds = 120; });
    model->select(fixtureDay());
    EXPECT_EQ(model->data()->idleThreshold, Seconds(120));

    makeHost(false);
    makeModel();
    model->select(fixtureDay());
    EXPECT_EQ(model->data()->idleThreshold, Seconds(300));
    EXPECT_EQ(model->day().startMinutes(), 240);
}

TEST_F(OverviewModelTest, aFailedLoadOfTheShownDayKeepsItsRecordsAndStillRefreshesTheSidebar)
{
    makeModel();
    model->select(fixtureDay());
    hideTable("web_clips");
    addSpan(at(-38, 0), at(-37, 0));
    NoteStore(host->db).insert(at(17, 20), u"Later", u"- [ ] ship it", std::nullopt, calendar());
    ++host->version;
    model->load();
    ASSERT_TRUE(model->loadError());
    EXPECT_THAT(*model->loadError(), ::testing::HasSubstr("web_clips"));
    ASSERT_TRUE(model->data());
    EXPECT_EQ(model->data()->spans.size(), 12u);
    EXPECT_EQ(model->clips().size(), 2u);
    EXPECT_EQ(model->data()->notes.size(), 3u);
    EXPECT_THAT(model->activityDays(), ElementsAre("2025-03-10", "2025-03-12"));
    EXPECT_EQ(model->todoList().groups().size(), 2u);

    restoreTable("web_clips");
    model->load();
    EXPECT_FALSE(model->loadError());
}

TEST_F(OverviewModelTest, aFailedLoadOfAnotherDayShowsNoneOfThePreviousDaysFigures)
{
    addSummary("2025-03-12", at(18, 0), "A day of planning.");
    makeModel();
    model->select(fixtureDay());
    ASSERT_EQ(model->summaries().size(), 1u);
    hideTable("web_clips");
    model->select(fixtureDay().previous());
    EXPECT_EQ(model->day(), fixtureDay().previous());
    EXPECT_TRUE(model->loadError());
    EXPECT_FALSE(model->data());
    EXPECT_FALSE(model->aggregator());
    EXPECT_TRUE(model->summaries().empty());
    EXPECT_TRUE(model->clips().empty());
    EXPECT_TRUE(model->pageDigestStates().empty());
    EXPECT_FALSE(model->selectedSummary());
}

TEST_F(OverviewModelTest, aFailedSummaryReadOfAnotherDayKeepsNoneOfThePreviousDaysSummariesOrClips)
{
    addSpan(at(-14, 0), at(-13, 0));
    addSummary("2025-03-12", at(18, 0), "A day of planning.");
    makeModel();
    model->select(fixtureDay());
    model->setSelection(OverviewSelection::clip(1));
    hideTable("summaries");
    model->select(fixtureDay().previous());
    EXPECT_TRUE(model->loadError());
    ASSERT_TRUE(model->data());
    EXPECT_EQ(model->data()->spans.size(), 1u);
    EXPECT_TRUE(model->summaries().empty());
    EXPECT_TRUE(model->clips().empty());
    EXPECT_TRUE(model->pageDigestStates().empty());

    // The same day failing again keeps what it showed.
    restoreTable("summaries");
    model->select(fixtureDay());
    hideTable("summaries");
    model->load();
    EXPECT_TRUE(model->loadError());
    EXPECT_EQ(model->summaries().size(), 1u);
    EXPECT_EQ(model->clips().size(), 2u);
}

TEST_F(OverviewModelTest, aFailedRecentDaysQueryIsAskedAgainAtTheNextLoad)
{
    hideTable("summaries");
    makeModel();
    model->select(fixtureDay());
    EXPECT_TRUE(model->recentDays().empty());
    EXPECT_FALSE(model->recentLoadedFor());
    restoreTable("summaries");
    model->load();
    ASSERT_FALSE(model->recentDays().empty());
    EXPECT_EQ(model->recentDays().front().day.key(), "2025-03-12");
}

TEST_F(OverviewModelTest, asksForTheRecentDaysAgainOnlyForANewVersionOrDayOrWhenTodayHeadsThem)
{
    clock.set(at(34, 0)); // Thursday 10:00, nothing recorded yet
    makeModel();
    model->select(model->today());
    EXPECT_EQ(model->recentDays().front().day.key(), "2025-03-12");
    addSpan(at(-38, 0), at(-37, 0));
    model->load();
    EXPECT_FALSE(listsDay(model->recentDays(), "2025-03-10"));
    ++host->version;
    model->load();
    EXPECT_TRUE(listsDay(model->recentDays(), "2025-03-10"));

    addSpan(at(-62, 0), at(-61, 0));
    clock.set(at(58, 0)); // Friday 10:00: a new day key
    model->load();
    EXPECT_TRUE(listsDay(model->recentDays(), "2025-03-09"));

    // Today with activity heads the list: every load asks.
    clock.set(at(18, 0));
    makeModel();
    model->select(fixtureDay());
    addSpan(at(-86, 0), at(-85, 0));
    model->load();
    EXPECT_TRUE(listsDay(model->recentDays(), "2025-03-08"));
}

TEST_F(OverviewModelTest, signalsOnlyTheFieldsThatReallyChanged)
{
    makeModel();
    model->select(fixtureDay());
    const auto data = count(&OverviewModel::dataChanged);
    const auto aggregator = count(&OverviewModel::aggregatorChanged);
    const auto clips = count(&OverviewModel::clipsChanged);
    const auto recent = count(&OverviewModel::recentDaysChanged);
    const auto todos = count(&OverviewModel::todoListChanged);
    const auto days = count(&OverviewModel::activityDaysChanged);
    const auto day = count(&OverviewModel::dayChanged);
    model->load();
    model->select(fixtureDay());
    EXPECT_EQ(*data + *aggregator + *clips + *recent + *todos + *days + *day, 0);

    addSpan(at(17, 40), at(17, 50));
    model->load();
    EXPECT_EQ(*data, 1);
    EXPECT_EQ(*aggregator, 1);
    EXPECT_EQ(*recent, 1);
    EXPECT_EQ(*clips, 0);
    EXPECT_EQ(*todos, 0);
}

TEST_F(OverviewModelTest, clearsASelectionWhoseItemIsGoneAtTheNextLoad)
{
    makeModel();
    model->select(fixtureDay());
    struct Case {
        OverviewSelection selection;
        bool stays;
    };
    const Case cases[] = {
        {OverviewSelection::screenshot(1), false},
        {OverviewSelection::screenshot(2), true},
        {OverviewSelection::span(3), true},
        {OverviewSelection::span(99), false},
        {OverviewSelection::meeting(2), true},
        {OverviewSelection::note(3), true},
        {OverviewSelection::clip(2), false},
        {OverviewSelection::app("org.gnome.Calculator"), true},
        {OverviewSelection::app("org.example.Absent"), false},
        {OverviewSelection::summary(), false},
        {OverviewSelection::of(Contact{}), true},
    };
    execute(*host->db, "DELETE FROM analyses WHERE screenshot_id = 1; DELETE FROM screenshots WHERE id = 1");
    host->settings->update([](Settings& settings) {
        settings.privateRules.push_back(PrivateRule(Uuid::random(), std::nullopt, std::nullopt, "food.example", std::nullopt));
    });
    for (const Case& c : cases) {
        model->setSelection(c.selection);
        model->load();
        EXPECT_EQ(model->selection().has_value(), c.stays) << static_cast<int>(c.selection.kind) << " " << c.selection.id;
    }
    EXPECT_EQ(model->clips().size(), 1u);
    // The private clip's digest is not even asked for.
    EXPECT_EQ(host->pageDigestReads.back(), 1u);
    EXPECT_EQ(model->pageDigestStates().count(2), 0u);
}

TEST_F(OverviewModelTest, keepsAChosenSummaryVersionOnlyWhileItExists)
{
    addSummary("2025-03-12", at(18, 0), "First.");
    addSummary("2025-03-12", at(19, 0), "Second.");
    makeModel();
    model->select(fixtureDay());
    ASSERT_EQ(model->summaries().size(), 2u);
    EXPECT_EQ(model->selectedSummary()->response, "Second.");
    const std::int64_t first = model->summaries().front().id;
    model->setSelectedSummaryId(first);
    model->load();
    EXPECT_EQ(model->selectedSummaryId(), first);
    EXPECT_EQ(model->selectedSummary()->response, "First.");
    model->setSelectedSummaryId(first + 100);
    EXPECT_EQ(model->selectedSummary()->response, "Second.");
    model->load();
    EXPECT_FALSE(model->selectedSummaryId());
}

TEST_F(OverviewModelTest, refreshesEveryThirtySecondsWhileVisibleOnToday)
{
    makeModel();
    model->windowDidAppear();
    EXPECT_TRUE(model->isVisible());
    EXPECT_TRUE(model->isRefreshing());
    EXPECT_EQ(model->data()->spans.size(), 12u);
    addSpan(at(17, 40), at(17, 50));
    loop.advance(29);
    EXPECT_EQ(model->data()->spans.size(), 12u);
    loop.advance(1);
    EXPECT_EQ(model->data()->spans.size(), 13u);
    addSpan(at(17, 50), at(17, 55));
    loop.advance(30);
    EXPECT_EQ(model->data()->spans.size(), 14u);

    model->windowDidDisappear();
    EXPECT_FALSE(model->isVisible());
    EXPECT_FALSE(model->isRefreshing());
    EXPECT_EQ(loop.activeTimerCount(), 0u);
}

TEST_F(OverviewModelTest, doesNotRefreshAnotherDayOrAHiddenWindow)
{
    makeModel();
    model->select(fixtureDay());
    EXPECT_FALSE(model->isRefreshing());
    model->windowDidAppear();
    model->select(fixtureDay().previous());
    EXPECT_FALSE(model->isRefreshing());
    EXPECT_EQ(loop.activeTimerCount(), 0u);
    model->select(fixtureDay());
    EXPECT_TRUE(model->isRefreshing());
}

TEST_F(OverviewModelTest, stopsRefreshingAtTheFirstTickAfterTheDayStartPasses)
{
    clock.set(at(27, 59, 50)); // 03:59:50 on Thursday: still Wednesday's day
    makeModel();
    model->windowDidAppear();
    ASSERT_TRUE(model->isRefreshing());
    addSpan(at(20, 0), at(20, 10));
    loop.advance(30);
    EXPECT_FALSE(model->isRefreshing());
    EXPECT_EQ(loop.activeTimerCount(), 0u);
    EXPECT_EQ(model->day(), fixtureDay());
    EXPECT_EQ(model->data()->spans.size(), 12u);
    loop.advance(60);
    EXPECT_EQ(model->data()->spans.size(), 12u);

    model->windowDidAppear();
    EXPECT_EQ(model->data()->spans.size(), 13u);
    EXPECT_FALSE(model->isRefreshing());
}

TEST_F(OverviewModelTest, reloadsOnADataChangeOnlyWhileTheWindowIsOnScreen)
{
    makeModel();
    model->select(fixtureDay());
    addSpan(at(17, 40), at(17, 50));
    model->dataVersionDidChange();
    EXPECT_EQ(model->data()->spans.size(), 12u);

    model->windowDidAppear();
    addSpan(at(17, 50), at(17, 55));
    model->dataVersionDidChange();
    EXPECT_EQ(model->data()->spans.size(), 14u);

    model->windowDidDisappear();
    addSpan(at(17, 55), at(17, 58));
    model->dataVersionDidChange();
    EXPECT_EQ(model->data()->spans.size(), 14u);
}

TEST_F(OverviewModelTest, asksForTheMonthsActivityAgainOnlyForANewMonthOrVersionOrAnUnmarkedToday)
{
    makeModel();
    model->select(fixtureDay());
    ASSERT_TRUE(model->activityDays().contains("2025-03-12"));
    // A failing read shows whether the month was asked again: it leaves no marks.
    hideTable("focus_spans");
    model->load();
    EXPECT_TRUE(model->activityDays().contains("2025-03-12"));
    ++host->version;
    model->load();
    EXPECT_TRUE(model->activityDays().empty());
    restoreTable("focus_spans");
    model->load();
    EXPECT_TRUE(model->activityDays().contains("2025-03-12"));

    hideTable("focus_spans");
    model->select(DayRange(DayRange::Date{2025, 2, 20}, 240, calendar()));
    EXPECT_TRUE(model->activityDays().empty());
    restoreTable("focus_spans");
}

TEST_F(OverviewModelTest, marksADayOfAnEarlierMonthOnceASpanIsRecordedThereAndTheDataChanges)
{
    makeModel();
    const DayRange february(DayRange::Date{2025, 2, 20}, 240, calendar());
    model->select(february);
    ASSERT_FALSE(model->activityDays().contains("2025-02-20"));
    model->select(fixtureDay());
    // Recorded while March is shown: February's marks read before must not come back.
    addSpan(february.start() + Seconds(5 * 3600), february.start() + Seconds(6 * 3600));
    ++host->version;
    model->load();
    model->select(february);
    EXPECT_TRUE(model->activityDays().contains("2025-02-20"));
}

TEST_F(OverviewModelTest, marksTodayAtItsFirstSpanWithoutADataChange)
{
    clock.set(at(24 + 18, 0)); // Thursday evening, nothing recorded yet
    makeModel();
    model->select(model->today());
    EXPECT_FALSE(model->activityDays().contains("2025-03-13"));
    addSpan(at(24 + 17, 0), at(24 + 17, 30));
    model->load();
    EXPECT_TRUE(model->activityDays().contains("2025-03-13"));
}

TEST_F(OverviewModelTest, readsTheTodosAgainOnlyAfterADataChange)
{
    makeModel();
    model->select(fixtureDay());
    const int open = model->todoList().openCount();
    NoteStore(host->db).appendTodo(Utf16::fromUtf8("Water the plants"), InstantRange{fixtureDay().start(), fixtureDay().end()},
                                   at(17, 0), calendar());
    model->load();
    EXPECT_EQ(model->todoList().openCount(), open);
    ++host->version;
    model->load();
    EXPECT_EQ(model->todoList().openCount(), open + 1);
}

TEST_F(OverviewModelTest, aReloadWhileATickIsOnItsWayShowsItTickedUntilItLanded)
{
    makeModel();
    model->select(fixtureDay());
    const TodoGroup group = model->todoList().groups().front();
    const Todo todo = group.todos.front();
    const std::uint64_t tick = host->writesOnTheirWay.add(
        PendingWrites::Tick{group.source, todo.line, todo.text, todo.done});
    ++host->version;
    model->load();
    EXPECT_EQ(model->todoList().groups().front().todos.front().done, !todo.done);
    // Landed: what is stored shows, once.
    host->writesOnTheirWay.landed(tick);
    NoteStore notes(host->db);
    const WrittenNote note = notes.get(group.source.id).value();
    notes.update(note.id, note.title, TodoToggle::apply(note.body, todo.line, todo.text, todo.done).value(), at(18, 0));
    ++host->version;
    model->load();
    EXPECT_EQ(model->todoList().groups().front().todos.front().done, !todo.done);
}

} // namespace
} // namespace quillmere::test
