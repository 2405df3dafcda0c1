#include "app/settings/WebClipsPaneModel.h"

#include "tests/app/settings/SettingsFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <vector>

#include <sys/stat.h>

using namespace quillmere;
using namespace quillmere::test;
using StateLine = WebClipsPaneModel::StateLine;

namespace quillmere {

void PrintTo(const WebClipsPaneModel::StateLine& line, std::ostream* out)
{
    *out << '"' << line.text << '"' << (line.connected ? " (connected)" : "");
}

} // namespace quillmere

namespace {

using WebClipsPaneModelTest = SettingsFixture;

TEST_F(WebClipsPaneModelTest, connectsAndDisconnectsTheBrowsersLink)
{
    const auto host = sandbox() / "app" / "quillmere-clip-host";
    WebClipsPaneModel pane(HostManifest(sandbox() / "browsers"), host, std::nullopt);
    EXPECT_EQ(pane.stateLines(), (std::vector<StateLine>{{"Not connected", false}}));
    EXPECT_EQ(pane.buttonText(), "Connect");
    pane.pressButton();
    EXPECT_EQ(pane.stateLines(), (std::vector<StateLine>{{"Connected", true}}));
    EXPECT_EQ(pane.buttonText(), "Disconnect");
    for (const auto& file : HostManifest(sandbox() / "browsers").manifestURLs())
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    pane.pressButton();
    EXPECT_EQ(pane.stateLines(), (std::vector<StateLine>{{"Not connected", false}}));
    EXPECT_FALSE(pane.errorMessage());
}

TEST_F(WebClipsPaneModelTest, namesTheOtherCopyALinkPointsToAndTakesItOver)
{
    const HostManifest manifest(sandbox() / "browsers");
    manifest.connect("/opt/other/quillmere-clip-host");
    WebClipsPaneModel pane(manifest, sandbox() / "app" / "quillmere-clip-host", std::nullopt);
    EXPECT_EQ(pane.stateLines(),
              (std::vector<StateLine>{{"Connected to another Quillmere: /opt/other/quillmere-clip-host", false}}));
    EXPECT_EQ(pane.buttonText(), "Connect");
    pane.pressButton();
    EXPECT_EQ(pane.stateLines(), (std::vector<StateLine>{{"Connected", true}}));
}

// Each browser reads its own manifest: one that cannot be read is named, beside those that are connected.
TEST_F(WebClipsPaneModelTest, saysWhatHoldsForEachBrowserWhereTheyDiffer)
{
    const HostManifest manifest(sandbox() / "browsers");
    const auto host = sandbox() / "app" / "quillmere-clip-host";
    manifest.connect(host);
    const auto chromium = manifest.manifestURL(HostManifest::Browser::chromium);
    std::filesystem::remove(chromium);
    ASSERT_EQ(::mkfifo(chromium.c_str(), 0600), 0);
    WebClipsPaneModel pane(manifest, host, std::nullopt);
    EXPECT_EQ(pane.stateLines(),
              (std::vector<StateLine>{{"Google Chrome and Brave: Connected", true},
                                 {"Chromium: Cannot be read: " + chromium.string() + " is a FIFO. Connect replaces it.", false}}));
    EXPECT_EQ(pane.buttonText(), "Connect");
    pane.pressButton();
    EXPECT_EQ(pane.stateLines(), (std::vector<StateLine>{{"Connected", true}}));

    std::filesystem::remove(manifest.manifestURL(HostManifest::Browser::googleChrome));
    EXPECT_EQ(pane.stateLines(), (std::vector<StateLine>{{"Google Chrome: Not connected", false},
                                                    {"Chromium and Brave: Connected", true}}));
}

TEST_F(WebClipsPaneModelTest, showsAFailedConnectAndTheStateReadAfresh)
{
    std::filesystem::create_directories(sandbox() / "browsers");
    std::ofstream(sandbox() / "browsers" / "google-chrome") << "a file where the folder should be";
    WebClipsPaneModel pane(HostManifest(sandbox() / "browsers"), sandbox() / "app" / "quillmere-clip-host", std::nullopt);
    pane.pressButton();
    ASSERT_TRUE(pane.errorMessage());
    EXPECT_EQ(pane.stateLines(), (std::vector<StateLine>{{"Not connected", false}}));
    pane.dismissError();
    EXPECT_FALSE(pane.errorMessage());
}

} // namespace
