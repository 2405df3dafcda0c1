#include "core/storage/AppDatabase.h"
#include "core/tracking/ForegroundProbe.h"
#include "core/tracking/TrackerActor.h"
#include "linux/atspi/AtspiBrowserUrlReader.h"
#include "linux/x11/X11WindowSystem.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/linux/XTerm.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ThreadMainLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quillmere;

namespace {

class ProbeTrackingTest : public test::Sandbox {};

// The probe's reports reach a running tracker, which writes one span per window that stayed in front.
TEST_F(ProbeTrackingTest, switchingBetweenXtermsWritesASpanForEachWithItsTitle)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the desktop session (scripts/desktop-session)";
    test::ThreadMainLoop loop;
    SystemClock clock;
    const AppIdentityResolver resolver{DesktopEntries::load()};
    XcbConnection connection;
    X11WindowSystem windows(connection, loop, resolver);
    AtspiBrowserUrlReader reader;
    const auto db = AppDatabase::open(sandbox());
    SpanStore store(db);
    TrackerActor tracker(store, clock, Seconds(1), std::string(AppIdentity::quillmereBundleId));
    ForegroundProbe probe(loop, windows, reader, clock, std::string(AppIdentity::quillmereBundleId),
                          [&](const ForegroundState& state, Instant at) { tracker.observe(state, at); });

    test::XTerm first(connection, "ledger shell", "80x24+50+50");
    test::XTerm second(connection, "build shell", "80x24+600+300");
    ASSERT_TRUE(test::activate(connection, first.window()));
    tracker.recoverFromCrash();
    tracker.start();
    tracker.becameActive(clock.now());
    loop.invoke([&] { probe.start(); });

    const auto titles = [&] {
        std::vector<std::string> out;
        for (const auto& span : store.all())
            out.push_back(span.state.title.value_or("") + (span.endReason ? " " + std::string(endReasonText(*span.endReason)) : ""));
        return out;
    };
    ASSERT_TRUE(test::eventually([&] { return titles() == std::vector<std::string>{"ledger shell"}; }));
    ASSERT_TRUE(test::activate(connection, second.window()));
    ASSERT_TRUE(test::eventually([&] { return titles() == std::vector<std::string>{"ledger shell switch", "build shell"}; }))
        << ::testing::PrintToString(titles());

    loop.invoke([&] { probe.stop(); });
    tracker.quit();
    EXPECT_EQ(titles(), (std::vector<std::string>{"ledger shell switch", "build shell quit"}));
    for (const auto& span : store.all()) {
        EXPECT_EQ(span.state.bundleId, "debian-xterm");
        EXPECT_EQ(span.state.appName, "XTerm");
    }
}

} // namespace
