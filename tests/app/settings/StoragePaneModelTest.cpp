#include "app/settings/StoragePaneModel.h"

#include "core/settings/SettingsStore.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/DataDirectory.h"
#include "tests/app/settings/SettingsFixture.h"

#include <SQLiteCpp/Database.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Folder = StoragePaneModel::FolderRow;

namespace {

class StoragePaneModelTest : public SettingsFixture {
protected:
    StoragePaneModel& pane()
    {
        if (!m_pane)
            m_pane = std::make_unique<StoragePaneModel>(*model, platform->testClock);
        return *m_pane;
    }
    // A summary run log folder of an old day, holding `files` files.
    void oldLog(int files)
    {
        const auto folder = data / "summary-runs" / "2001-02-03";
        std::filesystem::create_directories(folder);
        for (int index = 0; index < files; ++index)
            std::ofstream(folder / ("run-" + std::to_string(index) + ".txt")) << "prompt and reply";
    }
    void TearDown() override
    {
        m_pane.reset();
        SettingsFixture::TearDown();
    }

private:
    std::unique_ptr<StoragePaneModel> m_pane;
};

TEST_F(StoragePaneModelTest, showsOneLocationUntilAnotherFolderIsChosen)
{
    startFresh();
    EXPECT_THAT(pane().folderRows(), ElementsAre(Folder{"Location", data}));
    EXPECT_FALSE(pane().showsRestart());
    const auto other = sandbox() / "elsewhere";
    pane().chooseFolder(other);
    EXPECT_THAT(pane().folderRows(), ElementsAre(Folder{"In use", data}, Folder{"After restart", other}));
    EXPECT_TRUE(pane().showsRestart());
    EXPECT_EQ(platform->defaults.text("dataDirectory"), other.string());
    pane().chooseFolder(data);
    EXPECT_FALSE(pane().showsRestart());
}

TEST_F(StoragePaneModelTest, choosingAFolderClearsAnEarlierRestartError)
{
    startFresh();
    model->setRestartError("Could not restart Quillmere.");
    EXPECT_THAT(pane().errorLines(), ElementsAre("Could not restart Quillmere."));
    pane().chooseFolder(sandbox() / "elsewhere");
    EXPECT_TRUE(pane().errorLines().empty());
}

TEST_F(StoragePaneModelTest, offersTheStoredPeriodAmongTheChoices)
{
    startInstalled(R"({"markedRetentionDays": 60})");
    EXPECT_THAT(pane().retentionChoices(RetentionCategory::markedMoments), ElementsAre(0, 30, 60, 90, 180, 365));
    EXPECT_THAT(pane().retentionChoices(RetentionCategory::screenshots), ElementsAre(7, 14, 30, 90, 0));
}

TEST_F(StoragePaneModelTest, storesAPeriodAtOnceWhileTheSetupIsPending)
{
    startFresh();
    oldLog(2);
    pane().chooseRetention(RetentionCategory::summaryLogs, 30);
    EXPECT_EQ(store().settings().summaryLogRetentionDays, 30);
    EXPECT_FALSE(pane().confirmation());
    EXPECT_TRUE(std::filesystem::exists(data / "summary-runs" / "2001-02-03"));
}

TEST_F(StoragePaneModelTest, asksBeforeAPeriodDeletesFilesAndCancelKeepsTheStoredOne)
{
    startInstalled();
    oldLog(3);
    pane().chooseRetention(RetentionCategory::summaryLogs, 30);
    ASSERT_TRUE(settleUntil([this] { return pane().confirmation().has_value(); }));
    EXPECT_EQ(pane().confirmation()->files, 3);
    EXPECT_THAT(pane().confirmationTitle(), HasSubstr("Delete 3 files ("));
    EXPECT_EQ(pane().confirmationMessage(), "Keeping 1 month deletes these files now. This cannot be undone.");
    EXPECT_EQ(store().settings().summaryLogRetentionDays, 0);
    pane().cancelDeletion();
    EXPECT_EQ(store().settings().summaryLogRetentionDays, 0);
    EXPECT_TRUE(std::filesystem::exists(data / "summary-runs" / "2001-02-03"));
}

TEST_F(StoragePaneModelTest, deleteStoresThePeriodAndRunsTheRetentionPass)
{
    startInstalled();
    oldLog(1);
    pane().chooseRetention(RetentionCategory::summaryLogs, 30);
    ASSERT_TRUE(settleUntil([this] { return pane().confirmation().has_value(); }));
    EXPECT_THAT(pane().confirmationTitle(), HasSubstr("Delete 1 file ("));
    pane().confirmDeletion();
    EXPECT_EQ(store().settings().summaryLogRetentionDays, 30);
    EXPECT_TRUE(settleUntil([this] { return !std::filesystem::exists(data / "summary-runs" / "2001-02-03"); }));
}

TEST_F(StoragePaneModelTest, aPeriodThatDeletesNothingIsStoredWithoutAsking)
{
    startInstalled();
    pane().chooseRetention(RetentionCategory::summaryLogs, 90);
    ASSERT_TRUE(settleUntil([this] { return store().settings().summaryLogRetentionDays == 90; }));
    EXPECT_FALSE(pane().confirmation());
    EXPECT_FALSE(pane().retentionError());
}

TEST_F(StoragePaneModelTest, aPlanThatFailsIsNeverAppliedWithoutTheConfirmation)
{
    startInstalled();
    // The plan of images reads the screenshots table: without it the plan fails.
    // Off the main thread: its writes give up within the loop's budget while the start's own writes run.
    std::thread([this] {
        model->database()->write([](SQLite::Database& connection) { connection.exec("ALTER TABLE screenshots RENAME TO gone"); });
    }).join();
    pane().chooseRetention(RetentionCategory::screenshots, 7);
    ASSERT_TRUE(settleUntil([this] { return !pane().isPlanning(); }));
    EXPECT_EQ(store().settings().retentionDays, 14);
    EXPECT_FALSE(pane().confirmation());
    ASSERT_TRUE(pane().retentionError());
    EXPECT_THAT(*pane().retentionError(), HasSubstr("Keeping 7 days was not applied"));
    EXPECT_THAT(settingsFile(), ::testing::Not(HasSubstr("\"retentionDays\": 7")));
}

TEST_F(StoragePaneModelTest, choosingTheStoredPeriodDoesNothing)
{
    startInstalled();
    oldLog(1);
    pane().chooseRetention(RetentionCategory::screenshots, 14);
    EXPECT_FALSE(pane().isPlanning());
    EXPECT_FALSE(pane().confirmation());
}

TEST_F(StoragePaneModelTest, measuresTheDataFolderByCategory)
{
    startInstalled();
    oldLog(2);
    pane().recomputeUsage();
    ASSERT_TRUE(settleUntil([this] { return pane().usage().has_value(); }));
    EXPECT_GT((*pane().usage())[DiskUsage::Category::summaryLogs], 0);
    EXPECT_GT((*pane().usage())[DiskUsage::Category::database], 0);
    EXPECT_GE(pane().usage()->total(), (*pane().usage())[DiskUsage::Category::summaryLogs]);
}

// The folder made a link while the program runs: the first capture that cannot store its picture tells.
TEST_F(StoragePaneModelTest, saysWhileScreenshotsCannotBeStoredAndNamesTheFolder)
{
    linkTheScreenshotFolderElsewhere();
    std::filesystem::rename(data / "shots", sandbox() / "shots-link");
    startInstalled();
    // What the pane's view reads at each change it hears of.
    std::vector<std::vector<std::string>> shown;
    QObject::connect(&pane(), &StoragePaneModel::changed, [&] { shown.push_back(pane().errorLines()); });
    ASSERT_TRUE(pane().errorLines().empty());
    std::filesystem::rename(sandbox() / "shots-link", data / "shots");
    ASSERT_TRUE(recordFirstSpan());
    platform->testClock.advance(301);
    const std::string line = "Screenshots cannot be stored: " + (data / "shots").string() + " is a symbolic link";
    ASSERT_TRUE(settleUntil([&] { return !pane().errorLines().empty(); }));
    EXPECT_THAT(pane().errorLines(), ElementsAre(line));
    EXPECT_THAT(shown, ::testing::Contains(ElementsAre(line)));
}

// Before any capture: the pane says why instead of a size of screenshots that cannot grow.
TEST_F(StoragePaneModelTest, saysFromTheStartThatAScreenshotFolderThatIsALinkCannotStoreScreenshots)
{
    linkTheScreenshotFolderElsewhere();
    startInstalled();
    EXPECT_THAT(pane().errorLines(),
                ElementsAre("Screenshots cannot be stored: " + (data / "shots").string() + " is a symbolic link"));
    EXPECT_FALSE(pane().showsSize(DiskUsage::Category::screenshots));
    EXPECT_TRUE(pane().showsSize(DiskUsage::Category::database));
}

TEST_F(StoragePaneModelTest, hasNoRetentionWithoutReadableSettings)
{
    writeSettingsFile("not json");
    start();
    EXPECT_FALSE(pane().hasRetention());
    pane().chooseRetention(RetentionCategory::screenshots, 7);
    EXPECT_EQ(settingsFile(), "not json");
}

} // namespace
