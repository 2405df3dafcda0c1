#include "linux/access/LinuxSystemAccess.h"

#include "core/tracking/Permissions.h"
#include "tests/linux/ChildProcess.h"
#include "tests/linux/Chromium.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace quillmere;

namespace {

// Sets an environment variable for the rest of a test. Only while no other thread of ours reads it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Switches the session's accessibility as a settings panel would, and back off at the end.
class AccessibilitySetting {
public:
    ~AccessibilitySetting() { set(false); }

    void set(bool enabled)
    {
        test::commandOutput(std::string("dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "
                                        "org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled "
                                        "variant:boolean:")
                            + (enabled ? "true" : "false"));
    }
};

class LinuxSystemAccessTest : public test::Sandbox {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the desktop session (scripts/desktop-session)";
        test::Sandbox::SetUp();
        // The Chromium of an earlier test may take a moment to end; those of other sessions do not count.
        ASSERT_TRUE(test::eventually([&] { return access.instances("com.google.Chrome").running == 0; }));
    }

    const AppIdentityResolver resolver{DesktopEntries::load()};
    LinuxSystemAccess access{resolver};
};

TEST_F(LinuxSystemAccessTest, grantsScreenRecordingAndWindowTitlesWithTheSessionsDisplayOnly)
{
    EXPECT_EQ(Permissions::screenRecording(access), PermissionState::granted);
    EXPECT_EQ(Permissions::accessibility(access), PermissionState::granted);
    EXPECT_TRUE(Permissions::requestScreenRecording(access));

    int unused = 90;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(unused)))
        ++unused;
    {
        ScopedVariable nowhere("DISPLAY", ":" + std::to_string(unused));
        EXPECT_EQ(Permissions::screenRecording(access), PermissionState::denied);
        EXPECT_EQ(Permissions::accessibility(access), PermissionState::denied);
        EXPECT_FALSE(Permissions::requestScreenRecording(access));
    }
    {
        ScopedVariable none("DISPLAY", "");
        EXPECT_EQ(Permissions::screenRecording(access), PermissionState::denied);
    }
}

// The display is asked over a connection kept between questions: it must still notice a server that ended.
TEST_F(LinuxSystemAccessTest, deniesScreenRecordingOnceTheDisplaysServerEnds)
{
    const std::filesystem::path displayFile = sandbox() / "display";
    test::ChildProcess server({"sh", "-c", "exec Xvfb -displayfd 3 -screen 0 320x240x24 -nolisten tcp 3>'" + displayFile.string() + "'"});
    std::string number;
    ASSERT_TRUE(test::eventually([&] {
        std::ifstream in(displayFile);
        number.assign(std::istreambuf_iterator<char>(in), {});
        return number.ends_with('\n');
    }));
    ScopedVariable own("DISPLAY", ":" + number.substr(0, number.size() - 1));
    EXPECT_EQ(Permissions::screenRecording(access), PermissionState::granted);
    EXPECT_EQ(Permissions::screenRecording(access), PermissionState::granted);

    server.stop();
    EXPECT_EQ(Permissions::screenRecording(access), PermissionState::denied);
}

TEST_F(LinuxSystemAccessTest, grantsTheMicrophoneWithTheSessionsSoundServerOnly)
{
    EXPECT_EQ(Permissions::microphone(access), PermissionState::granted);
    EXPECT_TRUE(Permissions::requestMicrophone(access));

    ScopedVariable nowhere("PULSE_SERVER", "unix:" + (sandbox() / "no-server").string());
    EXPECT_EQ(Permissions::microphone(access), PermissionState::denied);
}

TEST_F(LinuxSystemAccessTest, deniesTheMicrophoneWhenTheOnlySourceIsAMonitor)
{
    const std::string module = test::commandOutput("pactl list short modules | awk '$2 == \"module-remap-source\" {print $1}'");
    ASSERT_FALSE(module.empty());
    test::commandOutput("pactl unload-module " + module);
    const PermissionState onlyMonitor = Permissions::microphone(access);
    test::commandOutput("pactl load-module module-remap-source source_name=quillmere_microphone "
                        "master=quillmere_speaker.monitor source_properties=device.description=Microphone");
    test::commandOutput("pactl set-default-source quillmere_microphone");
    EXPECT_EQ(onlyMonitor, PermissionState::denied);
    EXPECT_EQ(Permissions::microphone(access), PermissionState::granted);
}

// A browser of another session (or another user) shows no window on this display and never joins
// this session's accessibility bus.
TEST_F(LinuxSystemAccessTest, countsOnlyTheBrowsersWithAWindowOnThisDisplay)
{
    // Stand-ins that the desktop entries take for Chromium by their name: an xterm shows a window here,
    // a sleep none.
    const auto named = [&](const std::filesystem::path& program, const std::string& folder) {
        const std::filesystem::path copy = sandbox() / folder / "chromium";
        std::filesystem::create_directory(copy.parent_path());
        std::filesystem::copy_file(program, copy);
        return copy.string();
    };
    XcbConnection connection;
    test::ChildProcess elsewhere({named("/bin/sleep", "elsewhere"), "600"});
    test::ChildProcess here({named("/usr/bin/xterm", "here")});
    ASSERT_TRUE(test::eventually([&] { return test::windowOfProcess(connection, here.pid()) != 0; }));
    EXPECT_EQ(access.instances("com.google.Chrome"), (SystemAccess::Instances{1, 0}));
}

TEST_F(LinuxSystemAccessTest, pagesAreReadableFromAChromiumOnTheBusAndUnreadableWhileAccessibilityIsOff)
{
    AccessibilitySetting accessibility;
    accessibility.set(true);
    ASSERT_TRUE(test::eventually([&] { return access.accessibilityEnabled(); }));
    EXPECT_EQ(Permissions::browserPages(access, Browser::chrome), Permissions::BrowserPages::notRunning);
    EXPECT_EQ(Permissions::browserPages(access, Browser::safari), Permissions::BrowserPages::notRunning);

    XcbConnection connection;
    test::Chromium chromium(connection, sandbox(), {"about:blank"}, test::Chromium::Accessibility::plain);
    // Chromium joins the accessibility bus a moment after its window shows.
    EXPECT_TRUE(test::eventually([&] { return Permissions::browserPages(access, Browser::chrome) == Permissions::BrowserPages::readable; },
                                 2 * test::patience));
    EXPECT_EQ(access.instances("com.google.Chrome"), (SystemAccess::Instances{1, 1}));
    EXPECT_EQ(Permissions::browserPages(access, Browser::brave), Permissions::BrowserPages::notRunning);

    // Switched off, accessibility keeps the pages of the Chromium that joined while it was on.
    accessibility.set(false);
    EXPECT_EQ(Permissions::browserPages(access, Browser::chrome), Permissions::BrowserPages::readable);
}

TEST_F(LinuxSystemAccessTest, pagesAreUnreadableWhileAccessibilityIsOffAndAChromiumRunsWithoutIt)
{
    XcbConnection connection;
    test::Chromium chromium(connection, sandbox(), {"about:blank"}, test::Chromium::Accessibility::plain);
    EXPECT_EQ(access.instances("com.google.Chrome"), (SystemAccess::Instances{1, 0}));
    EXPECT_EQ(Permissions::browserPages(access, Browser::chrome), Permissions::BrowserPages::unreadable);
}

// One Chromium started before accessibility was switched on, one after: the pages of the first cannot be
// read until it starts again, though the second gives its own.
TEST_F(LinuxSystemAccessTest, aChromiumStartedBeforeTheSwitchIsToldToRestartWhileAnotherGivesItsPages)
{
    XcbConnection connection;
    // Short folder names: Chromium's socket path in its folder must fit a socket address.
    std::optional<test::Chromium> before(std::in_place, connection, sandbox() / "1", std::vector<std::string>{"about:blank"},
                                         test::Chromium::Accessibility::plain);
    AccessibilitySetting accessibility;
    accessibility.set(true);
    ASSERT_TRUE(test::eventually([&] { return access.accessibilityEnabled(); }));
    EXPECT_EQ(Permissions::browserPages(access, Browser::chrome), Permissions::BrowserPages::restartNeeded);

    test::Chromium after(connection, sandbox() / "2", {"about:blank"}, test::Chromium::Accessibility::plain);
    EXPECT_TRUE(test::eventually([&] { return access.instances("com.google.Chrome") == SystemAccess::Instances{2, 1}; },
                                 2 * test::patience));
    EXPECT_EQ(Permissions::browserPages(access, Browser::chrome), Permissions::BrowserPages::restartNeeded);

    before.reset();
    EXPECT_TRUE(test::eventually(
        [&] { return Permissions::browserPages(access, Browser::chrome) == Permissions::BrowserPages::readable; }));
}

TEST_F(LinuxSystemAccessTest, knowsTheInstalledChromiumAsGoogleChrome)
{
    ASSERT_TRUE(std::filesystem::exists("/usr/share/applications/chromium.desktop"))
        << "scripts/install-deps installs Chromium";
    EXPECT_TRUE(Permissions::isInstalled(access, Browser::chrome));
    EXPECT_FALSE(Permissions::isInstalled(access, Browser::safari));
    // Named as installed, not as the identity it shares with Google Chrome.
    EXPECT_EQ(Permissions::installedName(access, Browser::chrome), "Chromium");
}

} // namespace
