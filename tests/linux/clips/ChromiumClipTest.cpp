// The whole browser link: Chromium with our extension clips a page through the manifest that
// HostManifest::connect wrote, the clip host stores it and tells the listening application.
#include "core/base/ReadFile.h"
#include "core/base/Json.h"
#include "core/notes/ClipStore.h"
#include "core/notes/HostManifest.h"
#include "core/platform/Preferences.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/DataDirectory.h"
#include "core/storage/DataDirectorySocket.h"
#include "linux/x11/XcbConnection.h"
#include "tests/linux/ChildProcess.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/linux/PageServer.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

using namespace quillmere;
using namespace quillmere::test;

namespace {

const std::filesystem::path bundle = QUILLMERE_BUNDLE_DIR;

// The body of an HTTP GET of 127.0.0.1:port/path; empty when the server does not answer in time.
std::string httpGet(int port, const std::string& path)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    const timeval patience{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    std::size_t bodyStart = std::string::npos;
    std::size_t length = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        ssize_t got = 0;
        // DevTools keeps the connection open: the body ends after its Content-Length.
        while ((bodyStart == std::string::npos || response.size() < bodyStart + length)
               && (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
            response.append(buffer, static_cast<std::size_t>(got));
            if (bodyStart == std::string::npos && (bodyStart = response.find("\r\n\r\n")) != std::string::npos) {
                bodyStart += 4;
                const auto field = response.find("Content-Length:");
                length = field < bodyStart ? std::strtoul(response.c_str() + field + 15, nullptr, 10) : 0;
            }
        }
    }
    ::close(fd);
    return bodyStart == std::string::npos ? std::string() : response.substr(bodyStart);
}

class ChromiumClipTest : public Sandbox {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the desktop session (scripts/desktop-session)";
        Sandbox::SetUp();
        connection = std::make_unique<XcbConnection>();
    }

    // Chromium with the extension of the build's application folder, its profile in `profile`, its
    // log (with the extension's console lines) in the sandbox.
    void startChromium(const std::filesystem::path& profile, const std::string& url)
    {
        std::filesystem::create_directories(sandbox() / "tmp");
        chromium = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"$CHROMIUM_LOG\"", "chromium",
                                     "--no-sandbox", "--password-store=basic", "--user-data-dir=" + profile.string(),
                                     "--no-first-run", "--disable-background-networking", "--disable-component-update",
                                     "--disable-sync", "--disable-gpu", "--load-extension=" + (bundle / "extension").string(),
                                     "--remote-debugging-port=0", "--enable-logging=stderr", "--v=0", url},
            std::vector<std::string>{"TMPDIR=" + (sandbox() / "tmp").string(), "XDG_CONFIG_HOME=" + config().string(),
                                     "CHROMIUM_LOG=" + log().string()},
            true);
    }

    // The DevTools targets of the running browser, as JSON.
    Json::Value targets(const std::filesystem::path& profile)
    {
        std::string portFile;
        try {
            portFile = readFile(profile / "DevToolsActivePort");
        } catch (const std::system_error&) {
            return Json::Value::array();
        }
        const auto listed = Json::parse(httpGet(std::atoi(portFile.c_str()), "/json/list"));
        return listed && listed->is_array() ? *listed : Json::Value::array();
    }

    bool lists(const std::filesystem::path& profile, const std::string& type, const std::string& url)
    {
        for (const auto& target : targets(profile))
            if (target.value("type", "") == type && target.value("url", "") == url)
                return true;
        return false;
    }

    std::string chromiumLog() const
    {
        try {
            return readFile(log());
        } catch (const std::system_error&) {
            return {};
        }
    }

    // The end of the log, for a failure's message.
    std::string logTail() const
    {
        const std::string text = chromiumLog();
        return text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
    }

    std::filesystem::path config() const { return sandbox() / "config"; }
    std::filesystem::path log() const { return sandbox() / "chromium.log"; }

    std::unique_ptr<XcbConnection> connection;
    std::unique_ptr<ChildProcess> chromium;
};

} // namespace

TEST_F(ChromiumClipTest, clipsAPageThroughTheConnectedHostAndTellsTheApplication)
{
    PageServer pages(std::map<std::string, std::string>{{"/clip.html", "A page to clip"}});
    const auto data = sandbox() / "data";
    Preferences(config(), "de.orvanto.Quillmere").setText(DataDirectory::defaultsKey, data.string());
    DataDirectory::prepare(data);
    DataDirectorySocket::Listener application(data);
    const HostManifest manifests(config());
    manifests.connect(bundle / HostManifest::hostRelativePath);
    // Chromium run with a profile folder of its own reads the host manifests inside it: this one is the
    // folder connect wrote Chromium's manifest into.
    const auto profile = manifests.manifestURL(HostManifest::Browser::chromium).parent_path().parent_path();

    startChromium(profile, pages.url("/clip.html"));
    const std::string worker = "chrome-extension://" + std::string(HostManifest::extensionID) + "/background.js";
    ASSERT_TRUE(eventually([&] { return lists(profile, "service_worker", worker) && lists(profile, "page", pages.url("/clip.html")); },
                           std::chrono::seconds(30)))
        << logTail();
    xcb_window_t window = 0;
    ASSERT_TRUE(eventually([&] { return (window = windowOfProcess(*connection, chromium->pid())) != 0; },
                           std::chrono::seconds(20)));

    // The extension's shortcut (Alt+Shift+K) clips the page in front, as its toolbar button does.
    std::optional<std::string> notification;
    for (int attempt = 0; attempt < 3 && !notification; ++attempt) {
        activate(*connection, window);
        // The window is reported active a moment before its keys reach the browser.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        commandOutput("xdotool key --clearmodifiers alt+shift+k");
        eventually([&] { return (notification = application.receive()).has_value(); }, std::chrono::seconds(10));
    }

    EXPECT_EQ(notification, "de.orvanto.Quillmere.clip-stored") << logTail();
    EXPECT_TRUE(eventually([&] { return chromiumLog().find(R"(Quillmere clip reply: {"ok":true})") != std::string::npos; }))
        << logTail();
    const Instant now(std::chrono::system_clock::now());
    const auto clips = ClipStore(AppDatabase::open(data)).clips(InstantRange{now - Seconds(3600), now + Seconds(3600)},
                                                                PrivateRules::none);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].url, pages.url("/clip.html"));
    EXPECT_EQ(clips[0].title, "A page to clip");
    EXPECT_EQ(clips[0].bundleId, "com.google.Chrome");
    EXPECT_EQ(clips[0].content, "# A page to clip\n\nA page for the desktop tests.");
}
