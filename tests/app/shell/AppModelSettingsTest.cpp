#include "app/shell/AppModel.h"

#include "core/base/TimeZone.h"
#include "core/notes/ClipStore.h"
#include "core/settings/SettingsStore.h"
#include "tests/app/shell/AppModelFixture.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/ForeignWrite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

const std::string bankRule = R"({"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "domain": "bank.example"})";
const std::string payslipRule = R"({"id": "16FD2706-8BAF-433B-82EB-8C7FADA847DA", "titleContains": "Payslip"})";

using AppModelSettingsTest = AppModelFixture;

TEST_F(AppModelSettingsTest, aLowerIdleThresholdEndsTheOpenSpanAtTheNextCheck)
{
    writeSettingsFile(R"({"idleThresholdSeconds": 900})");
    showWindow(1, "Editor", "draft.txt");
    platform->desktop.windows.activate(1);
    AppModel& app = start();
    ASSERT_TRUE(recordFirstSpan());
    platform->desktop.idleTime.set(Seconds(400));
    platform->loop.advance(6);
    EXPECT_THAT(spans(), ElementsAre(Row{"Editor", "draft.txt", "NULL"}));

    app.settingsStore()->update([](Settings& settings) { settings.idleThresholdSeconds = 300; });
    platform->loop.advance(6);
    EXPECT_TRUE(settleUntil([&] { return spans() == std::vector<Row>{Row{"Editor", "draft.txt", "idle"}}; }));
}

TEST_F(AppModelSettingsTest, aShorterSwitchDelayTakesEffectOnTheNextSwitch)
{
    writeSettingsFile(R"({"switchDelaySeconds": 60})");
    showWindow(1, "Editor", "draft.txt");
    showWindow(2, "Terminal", "make");
    platform->desktop.windows.activate(1);
    AppModel& app = start();
    ASSERT_TRUE(settleUntil([&] { return platform->desktop.windows.titleReads() > 0; }));
    platform->testClock.advance(61);
    ASSERT_TRUE(settleUntil([&] { return spans().size() == 1; }));

    // Zero is raised to the least delay of one second.
    app.settingsStore()->update([](Settings& settings) { settings.switchDelaySeconds = 0; });
    platform->desktop.windows.activate(2);
    platform->loop.advance(1.0); // the probe sees the switch
    platform->testClock.advance(2);
    EXPECT_TRUE(settleUntil([&] { return spans().size() == 2; }));
    EXPECT_EQ(spans().back(), (Row{"Terminal", "make", "NULL"}));
}

TEST_F(AppModelSettingsTest, aShorterCaptureIntervalBringsTheNextScreenshotForward)
{
    writeSettingsFile(R"({"captureIntervalSeconds": 3600})");
    platform->desktop.windows.setScreens({{1, {0, 0, 1920, 1080}}});
    showWindow(1, "Editor", "draft.txt");
    platform->desktop.windows.activate(1);
    AppModel& app = start();
    ASSERT_TRUE(recordFirstSpan()); // present, and the scheduler runs

    // 30 s is raised to the least interval of a minute.
    app.settingsStore()->update([](Settings& settings) { settings.captureIntervalSeconds = 30; });
    platform->testClock.advance(61);
    EXPECT_TRUE(settleUntil([&] { return queryInt(*app.database(), "SELECT count(*) FROM screenshots") == 1; }));
}

// An installation under a bank rule and a payslip rule, with one screenshot each rule kept from analysis.
class AppModelRequeueTest : public AppModelFixture {
protected:
    AppModel& startWithSkippedScreenshots()
    {
        writeSettingsFile(R"({"privateRules": [)" + bankRule + ", " + payslipRule + "]}");
        {
            auto db = AppDatabase::open(data);
            db->write([](SQLite::Database& connection) {
                connection.exec(
                    "INSERT INTO screenshots (id, taken_at, tz_offset, display_id, path, width, height, bundle_id, "
                    "app_name, window_title, url, status) VALUES "
                    "(1, 1749999940000, 0, 1, 'a.jpg', 10, 10, 'org.chromium.Chromium', 'Chromium', 'Account', "
                    "'https://bank.example/account', 'skipped'), "
                    "(2, 1749999950000, 0, 1, 'b.jpg', 10, 10, 'org.example.Viewer', 'Viewer', 'Payslip May', NULL, "
                    "'skipped')");
            });
        }
        std::ofstream(data / "a.jpg") << "image";
        std::ofstream(data / "b.jpg") << "image";
        platform->systemAccess.display = false;
        return start();
    }

    void removeTheBankRule()
    {
        model->settingsStore()->update([](Settings& settings) {
            std::erase_if(settings.privateRules, [](const PrivateRule& rule) { return rule.domain.has_value(); });
        });
    }

    std::vector<Row> statuses() { return queryRows(*model->database(), "SELECT id, status FROM screenshots ORDER BY id"); }
};

TEST_F(AppModelRequeueTest, requeuesOnlyTheScreenshotsARemovedPrivateRuleHadKept)
{
    AppModel& app = startWithSkippedScreenshots();
    const auto version = app.dataVersion();
    removeTheBankRule();
    EXPECT_EQ(app.dataVersion(), version + 1);
    ASSERT_TRUE(settleUntil([&] { return statuses() == std::vector<Row>{{"1", "pending"}, {"2", "skipped"}}; }));
    // The views reload once more when the re-queued rows are stored.
    EXPECT_TRUE(settleUntil([&] { return app.dataVersion() == version + 2; }));
}

TEST_F(AppModelRequeueTest, removingARuleDoesNotWaitForAnotherProgramsWriteOnTheMainThread)
{
    startWithSkippedScreenshots();
    ASSERT_TRUE(settleUntil([&] { return statuses().size() == 2; }));
    // The other program's write begins once the model's own start-up writes leave the file free.
    std::optional<ForeignWrite> foreign;
    ASSERT_TRUE(settleUntil([&] {
        try {
            foreign.emplace(data);
            return true;
        } catch (const SQLite::Exception&) {
            return false;
        }
    }));
    const auto removed = std::chrono::steady_clock::now();
    removeTheBankRule();
    EXPECT_LT(std::chrono::steady_clock::now() - removed, std::chrono::seconds(1));
    foreign->release();
    EXPECT_TRUE(settleUntil([&] { return statuses() == std::vector<Row>{{"1", "pending"}, {"2", "skipped"}}; }));
}

TEST_F(AppModelSettingsTest, anAddedOrReorderedPrivateRuleRequeuesNothing)
{
    writeSettingsFile(R"({"privateRules": [)" + bankRule + "]}");
    {
        auto db = AppDatabase::open(data);
        db->write([](SQLite::Database& connection) {
            connection.exec(
                "INSERT INTO screenshots (id, taken_at, tz_offset, display_id, path, width, height, bundle_id, "
                "app_name, window_title, url, status) VALUES "
                "(1, 1749999940000, 0, 1, 'a.jpg', 10, 10, 'org.example.Viewer', 'Viewer', 'Diary', NULL, "
                "'skipped')");
        });
    }
    std::ofstream(data / "a.jpg") << "image";
    platform->systemAccess.display = false;
    AppModel& app = start();
    // No rule keeps the row: a re-queueing pass would release it.
    app.settingsStore()->update([](Settings& settings) {
        PrivateRule other = settings.privateRules.front();
        other.domain = "other.example";
        settings.privateRules.push_back(other);
    });
    app.settingsStore()->update(
        [](Settings& settings) { std::reverse(settings.privateRules.begin(), settings.privateRules.end()); });
    EXPECT_EQ(queryRows(*app.database(), "SELECT status FROM screenshots"), std::vector<Row>{Row{"skipped"}});
}

TEST_F(AppModelSettingsTest, theNextPageDigestUsesTheChangedPromptAndModel)
{
    writeSettingsFile();
    platform->systemAccess.display = false;
    AppModel& app = start();
    app.settingsStore()->update([](Settings& settings) {
        settings.pagePrompt = "Say what {{title}} is about.";
        settings.llmModel = "another-model";
    });
    const auto clip = patiently([&] {
        return ClipStore(app.database())
            .upsert("https://example.org/a", "Cache notes", "Text", "org.chromium.Chromium", platform->testClock.now(),
                    DayRange::defaultStartMinutes, TimeZone::current())
            .clipId;
    });
    app.clipStored();
    ASSERT_TRUE(settleUntil([&] {
        return queryInt(*app.database(), "SELECT count(*) FROM page_digests WHERE clip_id = " + std::to_string(clip)) == 1;
    }));
    EXPECT_THAT(platform->model->requests().back().prompt, HasSubstr("Say what Cache notes is about."));
    EXPECT_EQ(platform->model->configs().back().model, "another-model");
}

} // namespace
