#include "app/settings/GeneralPaneModel.h"

#include "core/base/ReadFile.h"
#include "core/platform/KeyFile.h"
#include "core/settings/SettingsStore.h"
#include "tests/app/settings/SettingsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::HasSubstr;

namespace {

class GeneralPaneModelTest : public SettingsFixture {
protected:
    std::filesystem::path config() const { return sandbox() / "config-home"; }
    AutostartEntry entry(const std::filesystem::path& program = "/opt/quillmere/quillmere") const
    {
        return AutostartEntry(config(), program);
    }
};

TEST_F(GeneralPaneModelTest, launchAtLoginWritesAnAutostartEntryThatStartsWithTheLoginItemFlag)
{
    startFresh();
    GeneralPaneModel pane(store(), entry());
    EXPECT_FALSE(pane.launchAtLogin());
    pane.setLaunchAtLogin(true);
    EXPECT_TRUE(pane.launchAtLogin());
    const auto file = config() / "autostart" / "de.orvanto.Quillmere.desktop";
    const KeyFile keys = KeyFile::parse(readFile(file));
    EXPECT_EQ(keys.value("Desktop Entry", "Exec"), "\"/opt/quillmere/quillmere\" --login-item");
    EXPECT_EQ(keys.value("Desktop Entry", "Type"), "Application");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A pane shown again reads the entry afresh.
    EXPECT_TRUE(GeneralPaneModel(store(), entry()).launchAtLogin());
}

TEST_F(GeneralPaneModelTest, turningLaunchAtLoginOffRemovesTheEntry)
{
    startFresh();
    GeneralPaneModel pane(store(), entry());
    pane.setLaunchAtLogin(true);
    pane.setLaunchAtLogin(false);
    EXPECT_FALSE(std::filesystem::exists(config() / "autostart" / "de.orvanto.Quillmere.desktop"));
    EXPECT_FALSE(GeneralPaneModel(store(), entry()).launchAtLogin());
}

TEST_F(GeneralPaneModelTest, quotesAProgramPathThatHoldsSpacesAndQuoteCharacters)
{
    const std::string text = AutostartEntry(config(), "/home/a b/$x\"y/quillmere").text();
    // The key file unescapes one level; the Exec quoting keeps the rest.
    EXPECT_EQ(KeyFile::parse(text).value("Desktop Entry", "Exec"), R"("/home/a b/\$x\"y/quillmere" --login-item)");
    EXPECT_THROW(AutostartEntry(config(), "/tmp/a\nExec=evil").text(), std::invalid_argument);
}

TEST_F(GeneralPaneModelTest, aRefusedEntryShowsWhyAndPutsTheToggleBackToTheRealState)
{
    startFresh();
    std::ofstream(config()) << "a file where the folder should be";
    GeneralPaneModel pane(store(), entry());
    pane.setLaunchAtLogin(true);
    EXPECT_FALSE(pane.launchAtLogin());
    ASSERT_TRUE(pane.launchError());
    EXPECT_FALSE(pane.launchError()->empty());
}

TEST_F(GeneralPaneModelTest, refusesAProgramPathThatIsNotUtf8InsteadOfWritingAnEntryNoDesktopStarts)
{
    startFresh();
    GeneralPaneModel pane(store(), entry("/home/caf\xe9/quillmere")); // Latin-1, from an old archive
    pane.setLaunchAtLogin(true);
    EXPECT_FALSE(pane.launchAtLogin());
    ASSERT_TRUE(pane.launchError());
    EXPECT_THAT(*pane.launchError(), HasSubstr("not valid UTF-8"));
    EXPECT_FALSE(std::filesystem::exists(config() / "autostart" / "de.orvanto.Quillmere.desktop"));
}

TEST_F(GeneralPaneModelTest, aSuccessfulChangeClearsAnEarlierError)
{
    startFresh();
    std::ofstream(config()) << "in the way";
    GeneralPaneModel pane(store(), entry());
    pane.setLaunchAtLogin(true);
    ASSERT_TRUE(pane.launchError());
    std::filesystem::remove(config());
    pane.setLaunchAtLogin(true);
    EXPECT_TRUE(pane.launchAtLogin());
    EXPECT_FALSE(pane.launchError());
}

TEST_F(GeneralPaneModelTest, showsTheDayStartClampedWithoutRewritingIt)
{
    struct Case {
        std::int64_t stored;
        int hour;
        int minute;
    };
    startFresh();
    for (const Case& c : {Case{240, 4, 0}, Case{0, 0, 0}, Case{1439, 23, 59}, Case{2000, 23, 59}, Case{-30, 0, 0}}) {
        store().update([&c](Settings& settings) { settings.dayStartMinutes = c.stored; });
        GeneralPaneModel pane(store(), entry());
        EXPECT_EQ(pane.dayStartHour(), c.hour) << c.stored;
        EXPECT_EQ(pane.dayStartMinute(), c.minute) << c.stored;
        EXPECT_EQ(store().settings().dayStartMinutes, c.stored);
    }
}

TEST_F(GeneralPaneModelTest, aDayStartInsideTheHourTheClockSkipsShowsTheTimeItJumpsTo)
{
    startFresh();
    const TimeZone berlin = *TimeZone::named("Europe/Berlin");
    // 2025-03-30 12:00 UTC: that morning Berlin's clock went from 02:00 to 03:00.
    const Instant springForward = instantFromEpochSeconds(1743336000);
    const Instant dayBefore = springForward - Seconds(86400);
    store().update([](Settings& settings) { settings.dayStartMinutes = 150; });
    GeneralPaneModel pane(store(), entry());
    EXPECT_EQ(pane.shownDayStart(springForward, berlin), std::make_pair(3, 0));
    EXPECT_EQ(pane.shownDayStart(dayBefore, berlin), std::make_pair(2, 30));
    // Only shown so: the stored minute stays.
    EXPECT_EQ(store().settings().dayStartMinutes, 150);
}

TEST_F(GeneralPaneModelTest, aChosenDayStartIsSavedToTheSettingsFile)
{
    startFresh();
    GeneralPaneModel pane(store(), entry());
    pane.setDayStart(5, 30);
    EXPECT_EQ(store().settings().dayStartMinutes, 330);
    EXPECT_THAT(settingsFile(), HasSubstr("\"dayStartMinutes\": 330"));
    EXPECT_EQ(SettingsStore::read(data).dayStartMinutes, 330);
}

} // namespace
