#include "app/settings/WebClipsPaneModel.h"

#include "tests/app/settings/SettingsFixture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quillmere;
using namespace quillmere::test;

namespace {

using WebClipsPaneModelTest = SettingsFixture;

TEST_F(WebClipsPaneModelTest, connectsAndDisconnectsTheBrowsersLink)
{
    const auto host = sandbox() / "app" / "quillmere-clip-host";
    WebClipsPaneModel pane(HostManifest(sandbox() / "browsers"), host, std::nullopt);
    EXPECT_EQ(pane.stateText(), "Not connected");
    EXPECT_EQ(pane.buttonText(), "Connect");
    pane.pressButton();
    EXPECT_EQ(pane.stateText(), "Connected");
    EXPECT_EQ(pane.buttonText(), "Disconnect");
    for (const auto& file : HostManifest(sandbox() / "browsers").manifestURLs())
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    pane.pressButton();
    EXPECT_EQ(pane.stateText(), "Not connected");
    EXPECT_FALSE(pane.errorMessage());
}

TEST_F(WebClipsPaneModelTest, namesTheOtherCopyALinkPointsToAndTakesItOver)
{
    const HostManifest manifest(sandbox() / "browsers");
    manifest.connect("/opt/other/quillmere-clip-host");
    WebClipsPaneModel pane(manifest, sandbox() / "app" / "quillmere-clip-host", std::nullopt);
    EXPECT_EQ(pane.stateText(), "Connected to another Quillmere: /opt/other/quillmere-clip-host");
    EXPECT_EQ(pane.buttonText(), "Connect");
    pane.pressButton();
    EXPECT_EQ(pane.stateText(), "Connected");
}

TEST_F(WebClipsPaneModelTest, showsAFailedConnectAndTheStateReadAfresh)
{
    std::filesystem::create_directories(sandbox() / "browsers");
    std::ofstream(sandbox() / "browsers" / "google-chrome") << "a file where the folder should be";
    WebClipsPaneModel pane(HostManifest(sandbox() / "browsers"), sandbox() / "app" / "quillmere-clip-host", std::nullopt);
    pane.pressButton();
    ASSERT_TRUE(pane.errorMessage());
    EXPECT_EQ(pane.stateText(), "Not connected");
    pane.dismissError();
    EXPECT_FALSE(pane.errorMessage());
}

} // namespace
