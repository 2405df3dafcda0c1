// The built program on a session bus whose Secret Service never answers (the bus starts it on demand
// and it never comes up, as a keyring does that waits for its unlock prompt): a quit still ends it in time.
#include "tests/app/desktop/InstalledQuillmereTest.h"
#include "tests/app/desktop/QuillmereProcess.h"
#include "tests/app/desktop/QuitWays.h"
#include "tests/linux/ChildProcess.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace quillmere;
using namespace quillmere::test;

namespace {

class QuillmereSilentKeyringTest : public InstalledQuillmereTest, public ::testing::WithParamInterface<QuitWay> {
protected:
    // A bus of the test's own, on which asking for org.freedesktop.secrets starts a program that never
    // takes the name: the caller waits as long as the bus lets a service start (two minutes).
    void SetUp() override
    {
        InstalledQuillmereTest::SetUp();
        const std::filesystem::path folder = sandbox() / "keyring-bus";
        std::filesystem::create_directories(folder / "services");
        std::ofstream(folder / "services" / "org.freedesktop.secrets.service")
            << "[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/bin/sleep 300\n";
        std::ofstream(folder / "bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>session</type>\n"
               "  <listen>unix:path=" << (folder / "socket").string() << "</listen>\n"
               "  <servicedir>" << (folder / "services").string() << "</servicedir>\n"
               "  <limit name=\"service_start_timeout\">120000</limit>\n"
               "  <policy context=\"default\">\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n"
               "    <allow own=\"*\"/>\n"
               "  </policy>\n"
               "</busconfig>\n";
        address = "unix:path=" + (folder / "socket").string();
        // Its own process group: the keyring it starts is stopped with it.
        bus = std::make_unique<ChildProcess>(
            std::vector<std::string>{"dbus-daemon", "--config-file=" + (folder / "bus.conf").string(), "--nofork",
                                     "--nopidfile"},
            std::vector<std::string>{}, true);
        ASSERT_TRUE(eventually([&] {
            return std::system(("dbus-send --bus=" + address +
                                " --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId"
                                " >/dev/null 2>&1")
                                   .c_str()) == 0;
        })) << "the test's bus did not start";
    }

    // True while the bus is starting the keyring, which only a read or write of the key asks for.
    bool keyringStarting() const
    {
        return !commandOutput("pgrep -g " + std::to_string(bus->pid()) + " -x sleep").empty();
    }

    std::string address;
    std::unique_ptr<ChildProcess> bus;
};

TEST_P(QuillmereSilentKeyringTest, endsWithinFiveSecondsOfTheQuitWhileTheKeyringNeverAnswers)
{
    auto program = start({"--login-item"}, {"DBUS_SESSION_BUS_ADDRESS=" + address});
    ASSERT_TRUE(waitForTrayIcon(*program)) << program->output();
    ASSERT_TRUE(eventually([&] { return keyringStarting(); })) << "the key was never asked for";

    const QuitEnd end = quitAndTime(*program, GetParam(), Seconds(60));
    ASSERT_TRUE(end.status.has_value()) << "still running: " << program->output();
    EXPECT_EQ(*end.status, 0) << program->output();
    EXPECT_LE(end.seconds, 5.0) << program->output();
    // The keyring never answered meanwhile.
    EXPECT_TRUE(keyringStarting());
}

INSTANTIATE_TEST_SUITE_P(QuitWays, QuillmereSilentKeyringTest, ::testing::ValuesIn(quitWays()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
