// The road of a page address from a browser started the ordinary way: no accessibility flag or variable,
// and the session's accessibility off as a desktop without a screen reader has it. The application switches
// the session's accessibility on as it starts, the user then starts the browser, the address of the page it
// shows lands in the database's focus spans once recording runs, and the switch is put back at the end.
#include "core/base/AppClock.h"
#include "core/platform/AppIdentity.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/DataDirectory.h"
#include "core/tracking/ForegroundProbe.h"
#include "core/tracking/SpanStore.h"
#include "core/tracking/TrackerActor.h"
#include "linux/atspi/AccessibilityBus.h"
#include "linux/atspi/AtspiBrowserUrlReader.h"
#include "linux/atspi/SessionAccessibility.h"
#include "tests/linux/Chromium.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/linux/PageServer.h"
#include "tests/linux/X11DesktopTest.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/Polling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Contains;

namespace {

const std::string ownBundleId{AppIdentity::quillmereBundleId};

AccessibilityBus::Clock::time_point shortly()
{
    return AccessibilityBus::Clock::now() + std::chrono::seconds(2);
}

// The application's accessibility switch, reader, tracker and probe over a database in the sandbox.
class PlainBrowserRoadTest : public X11DesktopTest {
protected:
    void SetUp() override
    {
        X11DesktopTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(AccessibilityBus::isEnabled(shortly())) << "the session starts with accessibility off";
        DataDirectory::prepare(sandbox() / "data");
        lock.emplace(DataDirectory::lock(sandbox() / "data"));
        db = AppDatabase::open(sandbox() / "data");
        tracker.emplace(SpanStore(db), clock, Seconds(1.0), ownBundleId);
        // The application switches accessibility on as it takes its data folder.
        accessibility = std::make_unique<SessionAccessibility>();
        urls = std::make_unique<AtspiBrowserUrlReader>();
    }

    void startRecording()
    {
        probe.emplace(loop, *windows, *urls, clock, ownBundleId,
                      [this](const ForegroundState& state, Instant at) { tracker->observe(state, at); });
        tracker->start();
        tracker->becameActive(clock.now());
        loop.invoke([&] { probe->start(); });
    }

    // Waits for a page address in the focus spans and says how long that took.
    std::vector<Row> recordedPages(std::chrono::steady_clock::time_point since)
    {
        const auto pages = [&] {
            return queryRows(*db, "SELECT DISTINCT bundle_id, url FROM focus_spans WHERE url IS NOT NULL");
        };
        EXPECT_TRUE(waitUntil([&] { return !pages().empty(); })) << "no page address recorded";
        std::cout << "page address recorded after "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count() << " s\n";
        return pages();
    }

    // Ends recording and the application's switch, which puts the session's accessibility back.
    void quit()
    {
        if (probe)
            loop.invoke([&] { probe->stop(); });
        probe.reset();
        tracker->quit();
        urls.reset();
        accessibility.reset();
    }

    std::optional<DataDirectoryLock> lock;
    std::shared_ptr<AppDatabase> db;
    SystemClock clock;
    std::optional<TrackerActor> tracker;
    std::unique_ptr<SessionAccessibility> accessibility;
    std::unique_ptr<AtspiBrowserUrlReader> urls;
    std::optional<ForegroundProbe> probe;
    PageServer server{{{"/plain.html", "Plain page"}}};
};

TEST_F(PlainBrowserRoadTest, aChromiumStartedPlainlyWhileRecordingHasItsPageAddressRecorded)
{
    startRecording();
    // A browser joins the accessibility bus only when accessibility was on as it started.
    ASSERT_TRUE(waitUntil([] { return AccessibilityBus::isEnabled(shortly()); })) << "not switched on";
    Chromium chromium(*connection, sandbox(), {server.url("/plain.html")}, Chromium::Accessibility::plain);
    ASSERT_TRUE(activate(*connection, chromium.window()));
    EXPECT_THAT(recordedPages(std::chrono::steady_clock::now()),
                Contains(Row{"com.google.Chrome", server.url("/plain.html")}));
    quit();
    EXPECT_FALSE(AccessibilityBus::isEnabled(shortly()));
}

TEST_F(PlainBrowserRoadTest, recordingThatBeginsOnAPlainChromiumsSteadyPageRecordsItsAddress)
{
    ASSERT_TRUE(waitUntil([] { return AccessibilityBus::isEnabled(shortly()); })) << "not switched on";
    Chromium chromium(*connection, sandbox(), {server.url("/plain.html")}, Chromium::Accessibility::plain);
    ASSERT_TRUE(activate(*connection, chromium.window()));
    // No new title prompts another read once recording runs.
    ASSERT_TRUE(waitUntil([&] { return windows->windowTitle(chromium.window()) == "Plain page - Chromium"; }));
    const auto began = std::chrono::steady_clock::now();
    startRecording();
    EXPECT_THAT(recordedPages(began), Contains(Row{"com.google.Chrome", server.url("/plain.html")}));
    quit();
    EXPECT_FALSE(AccessibilityBus::isEnabled(shortly()));
}

} // namespace
