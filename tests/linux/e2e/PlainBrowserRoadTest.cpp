// The road of a page address from a browser started the ordinary way: no accessibility flag or variable,
// and the session's accessibility off as a desktop without a screen reader has it. Recording switches the
// session's accessibility on, the browser shows its page, the address lands in the database's focus spans,
// and the switch is put back when recording ends.
#include "core/base/AppClock.h"
#include "core/platform/AppIdentity.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/DataDirectory.h"
#include "core/tracking/ForegroundProbe.h"
#include "core/tracking/SpanStore.h"
#include "core/tracking/TrackerActor.h"
#include "linux/atspi/AccessibilityBus.h"
#include "linux/atspi/AtspiBrowserUrlReader.h"
#include "tests/linux/Chromium.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/linux/PageServer.h"
#include "tests/linux/X11DesktopTest.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/Polling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Contains;

namespace {

const std::string ownBundleId{AppIdentity::quillmereBundleId};

AccessibilityBus::Clock::time_point shortly()
{
    return AccessibilityBus::Clock::now() + std::chrono::seconds(2);
}

class PlainBrowserRoadTest : public X11DesktopTest {};

TEST_F(PlainBrowserRoadTest, thePageOfAPlainlyStartedChromiumLandsInFocusSpansAndAccessibilityIsPutBackAfterwards)
{
    ASSERT_FALSE(AccessibilityBus::isEnabled(shortly())) << "the session starts with accessibility off";
    PageServer server{{{"/plain.html", "Plain page"}}};
    Chromium chromium(*connection, sandbox(), {server.url("/plain.html")}, Chromium::Accessibility::plain);
    ASSERT_TRUE(activate(*connection, chromium.window()));

    const auto folder = sandbox() / "data";
    DataDirectory::prepare(folder);
    const DataDirectoryLock lock = DataDirectory::lock(folder);
    const std::shared_ptr<AppDatabase> db = AppDatabase::open(folder);
    SystemClock clock;
    auto urls = std::make_unique<AtspiBrowserUrlReader>();
    TrackerActor tracker(SpanStore(db), clock, Seconds(1.0), ownBundleId);
    std::optional<ForegroundProbe> probe;
    probe.emplace(loop, *windows, *urls, clock, ownBundleId,
                  [&](const ForegroundState& state, Instant at) { tracker.observe(state, at); });
    tracker.start();
    loop.invoke([&] { probe->start(); });

    const auto pages = [&] {
        return queryRows(*db, "SELECT DISTINCT bundle_id, url FROM focus_spans WHERE url IS NOT NULL");
    };
    // The browser joins the bus some seconds after the switch, then builds its page tree once asked.
    EXPECT_TRUE(waitUntil([&] { return !pages().empty(); }, 2 * patience)) << "no page address recorded";
    EXPECT_THAT(pages(), Contains(Row{"com.google.Chrome", server.url("/plain.html")}));
    EXPECT_TRUE(AccessibilityBus::isEnabled(shortly()));

    loop.invoke([&] { probe->stop(); });
    probe.reset();
    tracker.quit();
    urls.reset();
    EXPECT_FALSE(AccessibilityBus::isEnabled(shortly()));
}

} // namespace
