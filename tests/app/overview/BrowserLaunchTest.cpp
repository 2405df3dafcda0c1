#include "app/overview/BrowserLaunch.h"
#include "tests/support/Sandbox.h"
#include "tests/support/WithinDeadline.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <fstream>

#include <sys/stat.h>

namespace quillmere::test {
namespace {

using testing::ElementsAre;

constexpr std::string_view page = "https://news.example/release?a=1&b=$(reboot)";

TEST(BrowserLaunchTest, putsThePageInPlaceOfTheUrlFieldAsOneArgument)
{
    EXPECT_THAT(*BrowserLaunch::command("/usr/bin/google-chrome-stable %U", page),
                ElementsAre("/usr/bin/google-chrome-stable", std::string(page)));
    EXPECT_THAT(*BrowserLaunch::command("env GDK_BACKEND=x11 chromium --incognito %u", page),
                ElementsAre("env", "GDK_BACKEND=x11", "chromium", "--incognito", std::string(page)));
    EXPECT_THAT(*BrowserLaunch::command("\"/opt/My Browser/brave\" --name=%c %i %F", page),
                ElementsAre("/opt/My Browser/brave", "--name=", std::string(page)));
    EXPECT_THAT(*BrowserLaunch::command("browser --ratio=100%% %u %u", page),
                ElementsAre("browser", "--ratio=100%", std::string(page)));
}

TEST(BrowserLaunchTest, takesNoCommandFromALineWithoutUrlFieldOrUnreadable)
{
    EXPECT_FALSE(BrowserLaunch::command("/usr/bin/settings-panel", page));
    EXPECT_FALSE(BrowserLaunch::command("\"/usr/bin/browser %u", page));
    EXPECT_FALSE(BrowserLaunch::command("", page));
}

TEST(BrowserLaunchTest, knowsTheInstalledNamesOfTheBrowsersOfFixedIds)
{
    EXPECT_EQ(BrowserLaunch::desktopIds("com.google.Chrome").front(), "google-chrome");
    EXPECT_EQ(BrowserLaunch::desktopIds("com.brave.Browser").front(), "brave-browser");
    EXPECT_THAT(BrowserLaunch::desktopIds("org.mozilla.firefox"), ElementsAre("org.mozilla.firefox"));
}

class BrowserLaunchEntriesTest : public Sandbox {
protected:
    void write(const std::filesystem::path& folder, const std::string& id, const std::string& text)
    {
        std::filesystem::create_directories(folder / "applications");
        std::ofstream(folder / "applications" / (id + ".desktop")) << text;
    }
};

TEST_F(BrowserLaunchEntriesTest, findsTheFirstInstalledEntryOfTheRecordedBrowser)
{
    const auto home = sandbox() / "home";
    const auto system = sandbox() / "system";
    write(system, "chromium", "[Desktop Entry]\nType=Application\nExec=/usr/bin/chromium %U\n");
    EXPECT_THAT(*BrowserLaunch::commandFor("com.google.Chrome", page, {home, system}),
                ElementsAre("/usr/bin/chromium", std::string(page)));
    // The user's own entry comes first.
    write(home, "chromium", "[Desktop Entry]\nType=Application\nExec=/home/me/bin/chromium --profile=work %U\n");
    EXPECT_THAT(*BrowserLaunch::commandFor("com.google.Chrome", page, {home, system}),
                ElementsAre("/home/me/bin/chromium", "--profile=work", std::string(page)));
}

// Entries are read as any program reads them, through links (Flatpak exports its entries as links); a
// FIFO in an entry's place is passed over, not waited on.
TEST_F(BrowserLaunchEntriesTest, followsALinkedEntryAndPassesOverAFifo)
{
    const auto home = sandbox() / "home";
    const auto exports = sandbox() / "exports";
    write(sandbox() / "app", "com.brave.Browser", "[Desktop Entry]\nType=Application\nExec=/app/bin/brave %U\n");
    std::filesystem::create_directories(exports / "applications");
    std::filesystem::create_symlink(sandbox() / "app/applications/com.brave.Browser.desktop",
                                    exports / "applications/com.brave.Browser.desktop");
    std::filesystem::create_directories(home / "applications");
    const auto fifo = home / "applications/brave-browser.desktop";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto command = withinDeadline(
        "read", [&] { return BrowserLaunch::commandFor("com.brave.Browser", page, {home, exports}); }, {fifo});
    EXPECT_THAT(command.value_or(std::vector<std::string>()), ElementsAre("/app/bin/brave", std::string(page)));
}

TEST_F(BrowserLaunchEntriesTest, leavesThePageToTheDefaultBrowserWithoutAUsableEntry)
{
    const auto folder = sandbox() / "share";
    EXPECT_FALSE(BrowserLaunch::commandFor("com.brave.Browser", page, {folder}));
    write(folder, "org.example.Hidden", "[Desktop Entry]\nHidden=true\nExec=/usr/bin/hidden %u\n");
    EXPECT_FALSE(BrowserLaunch::commandFor("org.example.Hidden", page, {folder}));
    EXPECT_FALSE(BrowserLaunch::commandFor("../../etc/passwd", page, {folder}));
}

} // namespace
} // namespace quillmere::test
