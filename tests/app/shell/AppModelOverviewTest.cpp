#include "app/overview/OverviewModel.h"
#include "core/notes/NoteStore.h"
#include "core/notes/Utf16.h"
#include "tests/app/shell/AppModelFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quillmere::test {
namespace {

using testing::ElementsAre;
using Window = AppModel::MainWindow;

class AppModelOverviewTest : public AppModelFixture {
protected:
    // The overview reads at once on the caller's thread, so that what the app model asks of it, and
    // what it does not, shows at once; the app's own queue is left for the first test.
    OverviewModel& readingAtOnce(AppModel& app)
    {
        app.overview().setBackground({});
        return app.overview();
    }
};

TEST_F(AppModelOverviewTest, theOverviewShowsTodayOnceTheServicesStart)
{
    AppModel& app = start();
    ASSERT_TRUE(app.isSetupPending());
    app.overview().windowDidAppear();
    EXPECT_FALSE(app.overview().data());

    app.completeSetup();
    EXPECT_EQ(app.overview().day(), app.today());
    app.overview().load();
    // Read on the app's queue for the overview, and taken in on the main loop.
    EXPECT_FALSE(app.overview().data());
    EXPECT_TRUE(settleUntil([&] { return app.overview().data() != nullptr; }));
}

TEST_F(AppModelOverviewTest, aStoredTodoReachesTheOverviewWhileItIsOnScreen)
{
    writeSettingsFile();
    AppModel& app = start();
    OverviewModel& overview = readingAtOnce(app);
    overview.windowDidAppear();
    const auto version = app.dataVersion();

    EXPECT_TRUE(app.addTodo(u"Buy milk"));
    // Written off the main thread; the views reload as it is made and once it landed.
    EXPECT_TRUE(settleUntil([&] { return app.dataVersion() == version + 2; }));
    EXPECT_EQ(overview.todoList().openCount(), 1);

    overview.windowDidDisappear();
    EXPECT_TRUE(app.addTodo(u"Call Ana"));
    EXPECT_TRUE(settleUntil([&] { return app.dataVersion() == version + 4; }));
    EXPECT_EQ(overview.todoList().openCount(), 1);
    overview.windowDidAppear();
    EXPECT_EQ(overview.todoList().openCount(), 2);
}

TEST_F(AppModelOverviewTest, aBlankTodoIsNotStored)
{
    writeSettingsFile();
    AppModel& app = start();
    const auto version = app.dataVersion();
    EXPECT_FALSE(app.addTodo(u"  \n "));
    EXPECT_EQ(app.dataVersion(), version);
}

TEST_F(AppModelOverviewTest, deletingANoteThroughTheOverviewRemovesItAndReloads)
{
    writeSettingsFile();
    AppModel& app = start();
    NoteStore notes(app.database());
    const auto id = notes.insert(platform->testClock.now(), Utf16::fromUtf8("Plan"), Utf16::fromUtf8("Body"),
                                 std::nullopt, TimeZone::current());
    OverviewModel& overview = app.overview();
    overview.windowDidAppear();
    overview.setSelection(OverviewSelection::note(id));
    const auto version = app.dataVersion();

    EXPECT_TRUE(overview.deleteNote(id));
    EXPECT_FALSE(overview.selection());
    EXPECT_TRUE(settleUntil([&] { return app.dataVersion() == version + 2; }));
    EXPECT_FALSE(notes.get(id));
}

TEST_F(AppModelOverviewTest, opensTheOverviewOnTodayUnlessItIsOnScreen)
{
    writeSettingsFile();
    AppModel& app = start();
    RecordingShell shell;
    app.registerWindowActions(shell);
    OverviewModel& overview = readingAtOnce(app);
    overview.show(app.today().adding(-3));
    app.openOverview(true);
    EXPECT_EQ(overview.day(), app.today());
    EXPECT_EQ(shell.calls.back(), "open overview");

    overview.show(app.today().adding(-3));
    overview.windowDidAppear();
    app.openOverview(true);
    EXPECT_EQ(overview.day(), app.today().adding(-3));
    overview.windowDidDisappear();
    app.openOverview(false);
    EXPECT_EQ(overview.day(), app.today().adding(-3));
}

TEST_F(AppModelOverviewTest, aSearchAsksTheModelThroughTheClientTheQuitStops)
{
    writeSettingsFile(R"({"llmBaseURL": "http://127.0.0.1:9/v1"})");
    AppModel& app = start();
    platform->model->hold();
    app.overview().setSearchText("what did I plan");
    app.overview().runSearch();
    // The keyword hits come first; then the model reads the question.
    ASSERT_TRUE(settleUntil([&] { return platform->model->callCount() == 1; }));

    app.requestQuit();
    EXPECT_TRUE(platform->model->waitUntilNoneHeld());
}

TEST_F(AppModelOverviewTest, keepsTheSetOfOpenMainWindows)
{
    writeSettingsFile();
    AppModel& app = start();
    app.mainWindowOpened(Window::overview);
    app.mainWindowOpened(Window::settings);
    app.mainWindowOpened(Window::overview);
    EXPECT_THAT(app.openMainWindows(), ElementsAre(Window::overview, Window::settings));
    app.mainWindowClosed(Window::overview);
    EXPECT_THAT(app.openMainWindows(), ElementsAre(Window::settings));
    app.mainWindowClosed(Window::settings);
    EXPECT_TRUE(app.openMainWindows().empty());
}

} // namespace
} // namespace quillmere::test
