#include "core/tracking/ForegroundProbe.h"

#include "linux/atspi/AtspiBrowserUrlReader.h"
#include "linux/x11/X11WindowSystem.h"
#include "tests/linux/Chromium.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/linux/PageServer.h"
#include "tests/linux/X11DesktopTest.h"
#include "tests/linux/XTerm.h"
#include "tests/support/Printers.h"
#include "tests/support/ProbeReports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace quillmere;

namespace {

double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class X11ForegroundProbeTest : public test::X11DesktopTest {
protected:
    void SetUp() override
    {
        X11DesktopTest::SetUp();
        if (HasFatalFailure())
            return;
        probe = std::make_unique<ForegroundProbe>(loop, *windows, reader, clock, std::string(AppIdentity::quillmereBundleId),
                                                  [this](const ForegroundState& state, Instant at) { reports.add(state, at); });
    }

    void TearDown() override
    {
        if (probe)
            loop.invoke([&] { probe->stop(); });
        test::Sandbox::TearDown();
    }

    void start()
    {
        loop.invoke([&] { probe->start(); });
    }

    SystemClock clock;
    AtspiBrowserUrlReader reader;
    test::ProbeReports reports;
    std::unique_ptr<ForegroundProbe> probe;
};

TEST_F(X11ForegroundProbeTest, reportsSwitchesBetweenXtermsAndATitleChange)
{
    test::XTerm first(*connection, "first shell", "80x24+50+50");
    test::XTerm second(*connection, "second shell", "80x24+600+300");
    ASSERT_TRUE(test::activate(*connection, first.window()));
    start();
    const auto is = [](const char* title) {
        return [title](const ForegroundState& state) { return state == ForegroundState{"debian-xterm", "XTerm", title, std::nullopt}; };
    };
    EXPECT_TRUE(reports.waitFor(is("first shell")));
    ASSERT_TRUE(test::activate(*connection, second.window()));
    EXPECT_TRUE(reports.waitFor(is("second shell")));
    test::renameWindow(second.window(), "second shell: make");
    EXPECT_TRUE(reports.waitFor(is("second shell: make")));
}

TEST_F(X11ForegroundProbeTest, reportsChromiumsPageAndTheNextOneAfterATabSwitch)
{
    test::PageServer server{{{"/alpha.html", "Alpha page"}, {"/beta.html", "Beta page"}}};
    test::Chromium chromium(*connection, sandbox(), {server.url("/alpha.html"), server.url("/beta.html")});
    ASSERT_TRUE(test::activate(*connection, chromium.window()));
    // The probe asks once per window title and keeps the answer, so it starts once Chromium has filled
    // its accessibility tree, which takes a while on a first start.
    AtspiBrowserUrlReader early;
    ASSERT_TRUE(test::eventually([&] {
        return early.read(chromium.pid(), windows->windowTitle(chromium.window()))
            == BrowserUrlResult::page(server.url("/alpha.html"));
    }, 2 * test::patience));
    start();
    const ForegroundState alpha{"com.google.Chrome", "Chromium", "Alpha page - Chromium", server.url("/alpha.html")};
    const ForegroundState beta{"com.google.Chrome", "Chromium", "Beta page - Chromium", server.url("/beta.html")};
    const auto reported = [&] {
        std::vector<ForegroundState> states;
        for (const auto& report : reports.all())
            states.push_back(report.state);
        return ::testing::PrintToString(states);
    };
    ASSERT_TRUE(reports.waitFor([&](const ForegroundState& state) { return state == alpha; })) << reported();
    ASSERT_TRUE(chromium.selectTab(*windows, 2, *beta.title));
    EXPECT_TRUE(reports.waitFor([&](const ForegroundState& state) { return state == beta; })) << reported();
}

TEST_F(X11ForegroundProbeTest, staysQuietWhileNothingChanges)
{
    test::XTerm xterm(*connection, "idle", "80x24+50+50");
    ASSERT_TRUE(test::activate(*connection, xterm.window()));
    start();
    ASSERT_TRUE(reports.waitFor(1));

    // QUILLMERE_IDLE_SECONDS=60 gives the figure per minute; the default keeps the suite short.
    const char* configured = std::getenv("QUILLMERE_IDLE_SECONDS");
    const int seconds = configured ? std::atoi(configured) : 5;
    xcb_connection_t* c = connection->get();
    const auto firstMark = xcb_get_input_focus(c);
    const std::size_t firstReport = reports.all().size();
    const double cpuBefore = cpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double cpu = cpuSeconds() - cpuBefore;
    const auto lastMark = xcb_get_input_focus(c);
    const std::size_t polls = reports.all().size() - firstReport;
    xcb_discard_reply(c, firstMark.sequence);
    xcb_discard_reply(c, lastMark.sequence);
    const unsigned requests = lastMark.sequence - firstMark.sequence - 1;

    EXPECT_GE(polls, std::size_t(seconds - 1));
    EXPECT_LE(polls, std::size_t(seconds + 1));
    // Each poll: the active window, then the title (_NET_WM_NAME, which xterm lacks, and WM_NAME).
    EXPECT_LE(requests, 3 * polls + 3);
    EXPECT_LT(cpu, 0.05 * seconds);
    const double cpuMsPerMinute = cpu * 1000 * 60 / seconds;
    RecordProperty("cpu_ms_per_minute", std::to_string(cpuMsPerMinute));
    std::cout << "idle probe: " << polls << " polls, " << requests << " X requests, " << cpuMsPerMinute
              << " ms CPU per minute over " << seconds << " s\n";
}

} // namespace
