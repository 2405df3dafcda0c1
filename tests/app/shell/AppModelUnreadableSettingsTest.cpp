#include "app/shell/AppModel.h"

#include "core/base/TimeZone.h"
#include "core/notes/ClipStore.h"
#include "core/settings/SettingsStore.h"
#include "tests/app/shell/AppModelFixture.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/UnreadableSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Contains;

namespace {

const std::string unreadableLine{AppStatus::settingsUnreadableText};

std::string fileText(const std::filesystem::path& file)
{
    std::ostringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
}

// An installation whose settings file is not JSON at all, with one monitor, an editor in front and a
// clip of today waiting for its digest.
class AppModelUnreadableSettingsTest : public AppModelFixture,
                                       public ::testing::WithParamInterface<UnreadableSettingsFile> {
protected:
    void SetUp() override
    {
        AppModelFixture::SetUp();
        writeSettingsFile(GetParam().text);
        platform->desktop.windows.setScreens({{7, {0, 0, 1920, 1080}}});
        showWindow(1, "Editor", "draft.txt");
        platform->desktop.windows.activate(1);
        auto db = AppDatabase::open(data);
        ClipStore(db).upsert("https://example.org/news", "News", "Read today", "org.chromium.Chromium",
                             platform->testClock.now() - Seconds(60), DayRange::defaultStartMinutes,
                             TimeZone::current());
    }

    long long screenshots() { return queryInt(*model->database(), "SELECT count(*) FROM screenshots"); }

    // Lets a periodic capture fall due. Where none may come, the scheduler, which looks once a second,
    // gets 2.5 s to act; where one must come, it gets all the patience a loaded machine needs.
    enum class Capture { forbidden, expected };
    void letACaptureFallDue(Capture capture)
    {
        platform->testClock.advance(301);
        if (capture == Capture::expected) {
            settleUntil([&] { return screenshots() > 0; });
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
        settleUntil([&] { return screenshots() > 0 || std::chrono::steady_clock::now() > deadline; });
    }
};

TEST_P(AppModelUnreadableSettingsTest, takesNoScreenshotAndSendsNothingToTheModelButGoesOnRecordingSpans)
{
    AppModel& app = start();
    ASSERT_TRUE(app.servicesCreated());
    EXPECT_TRUE(app.settingsUnreadable());
    EXPECT_EQ(app.statusText(), AppStatus::settingsUnreadableMenuText);
    EXPECT_THAT(log.lines(), Contains(unreadableLine));

    const DayRange today = app.today();
    EXPECT_FALSE(app.summarize(today));
    EXPECT_EQ(app.summaryState(), SummaryService::State::failed(today.key(), unreadableLine));
    app.clipStored();
    ASSERT_TRUE(platform->shortcuts.press(std::string(AppModel::markMomentShortcut)));
    platform->loop.runPending();
    EXPECT_EQ(app.iconFlash(), AppModel::IconFlash::warning);
    ASSERT_TRUE(recordFirstSpan());
    // Also gives whatever was wrongly queued its time to reach the model.
    letACaptureFallDue(Capture::forbidden);

    EXPECT_EQ(screenshots(), 0);
    EXPECT_EQ(platform->model->callCount(), 0u);
    EXPECT_EQ(spans().size(), 1u);
    EXPECT_EQ(fileText(data / SettingsStore::fileName), GetParam().text);
}

// "trailing comma" → "trailingcomma": the files' names as test names.
std::string testName(const ::testing::TestParamInfo<UnreadableSettingsFile>& info)
{
    std::string name;
    for (const char c : info.param.name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, AppModelUnreadableSettingsTest, ::testing::ValuesIn(unreadableSettingsFiles()), testName);

using AppModelSettingsFromDefaultsTest = AppModelUnreadableSettingsTest;

TEST_P(AppModelSettingsFromDefaultsTest, startingFromTheDefaultsKeepsTheFileAsideAndResumesEverything)
{
    AppModel& app = start();
    ASSERT_TRUE(recordFirstSpan());
    app.startSettingsFromDefaults();
    EXPECT_FALSE(app.settingsUnreadable());
    EXPECT_EQ(app.statusText(), "Tracking");
    EXPECT_EQ(fileText(data / SettingsStore::keptFileName), GetParam().text);

    letACaptureFallDue(Capture::expected);
    EXPECT_EQ(screenshots(), 1);
    // Today's clip, held back so far, gets its digest.
    EXPECT_TRUE(settleUntil([&] { return platform->model->callCount() == 1; }));
    EXPECT_TRUE(app.summarize(app.today()));
    EXPECT_TRUE(settleUntil([&] { return !app.summaryState().isRunning(); }));
}

INSTANTIATE_TEST_SUITE_P(OneFile, AppModelSettingsFromDefaultsTest,
                         ::testing::Values(unreadableSettingsFiles().front()), testName);

enum class Save { renamedOver, writtenInPlace };

class AppModelMendedSettingsTest : public AppModelUnreadableSettingsTest {
protected:
    // As editors save: a new file renamed over the old one, or the old one rewritten.
    void mend(Save save)
    {
        const auto file = data / SettingsStore::fileName;
        if (save == Save::writtenInPlace) {
            test::writeSettingsFile(data, readableSettingsWithPrivateRules());
            return;
        }
        const auto draft = data / ".settings.json.new";
        std::ofstream(draft, std::ios::binary) << readableSettingsWithPrivateRules();
        std::filesystem::rename(draft, file);
    }
};

TEST_P(AppModelMendedSettingsTest, noticesAFileMendedByHandWhileRunningAndResumesEverything)
{
    for (const Save save : {Save::renamedOver, Save::writtenInPlace}) {
        SCOPED_TRACE(save == Save::renamedOver ? "renamed over" : "written in place");
        writeSettingsFile(GetParam().text);
        AppModel& app = start();
        ASSERT_TRUE(app.settingsUnreadable());
        if (save == Save::renamedOver) {
            ASSERT_TRUE(recordFirstSpan());
        }
        mend(save);
        ASSERT_TRUE(settleUntil([&] { return !app.settingsUnreadable(); }));
        EXPECT_EQ(app.statusText(), "Tracking");
        EXPECT_EQ(app.settingsStore()->settings().privateRules.size(), 2u);
        EXPECT_THAT(log.lines(), Contains("Quillmere: the settings are readable again; screenshots and the model's "
                                          "work resume"));
        if (save == Save::renamedOver) {
            letACaptureFallDue(Capture::expected);
            EXPECT_EQ(screenshots(), 1) << testing::PrintToString(log.lines());
            // Today's clip, held back so far, gets its digest.
            EXPECT_TRUE(settleUntil([&] { return platform->model->callCount() >= 1; }));
        }
        // Changes are written again, into the mended file.
        app.settingsStore()->update([](Settings& settings) { settings.retentionDays = 7; });
        EXPECT_EQ(SettingsStore::read(data).retentionDays, 7);
        EXPECT_EQ(SettingsStore::read(data).privateRules.size(), 2u);
        model.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(OneFile, AppModelMendedSettingsTest, ::testing::Values(unreadableSettingsFiles().front()),
                         testName);

} // namespace
