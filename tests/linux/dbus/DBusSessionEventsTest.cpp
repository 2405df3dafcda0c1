#include "linux/dbus/DBusSessionEvents.h"
#include "tests/linux/dbus/FakeLogindClient.h"
#include "tests/support/FakeSessionEvents.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/Polling.h"

#include <systemd/sd-bus.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace quillmere;
using Event = SessionEvents::Event;

namespace {

// Sends a signal from a client of the bus, broadcast and also straight to every connection on it,
// as a client that wants to be taken for someone else would.
void sendToEveryone(sd_bus* bus, const char* path, const char* interface, const char* member, bool value)
{
    ASSERT_GE(sd_bus_emit_signal(bus, path, interface, member, "b", static_cast<int>(value)), 0);
    char** names = nullptr;
    ASSERT_GE(sd_bus_list_names(bus, &names, nullptr), 0);
    for (char** name = names; *name; ++name) {
        if (**name == ':') {
            sd_bus_message* signal = nullptr;
            ASSERT_GE(sd_bus_message_new_signal(bus, &signal, path, interface, member), 0);
            EXPECT_GE(sd_bus_message_set_destination(signal, *name), 0);
            EXPECT_GE(sd_bus_message_append(signal, "b", static_cast<int>(value)), 0);
            EXPECT_GE(sd_bus_send(bus, signal, nullptr), 0);
            sd_bus_message_unref(signal);
        }
        free(*name);
    }
    free(names);
    ASSERT_GE(sd_bus_flush(bus), 0);
}

void emitScreenSaverActiveChanged(bool active)
{
    sd_bus* bus = nullptr;
    ASSERT_GE(sd_bus_open_user(&bus), 0) << "no session bus: run inside scripts/desktop-session";
    EXPECT_GE(sd_bus_emit_signal(bus, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged",
                                 "b", static_cast<int>(active)),
              0);
    sd_bus_flush_close_unref(bus);
}

class DBusSessionEventsTest : public ::testing::Test {
protected:
    // Each test starts with an unlocked session: the fake logind outlives the tests.
    void SetUp() override { m_logind.setLockedHint(false); }

    void TearDown() override
    {
        if (m_quietLogExpected) {
            EXPECT_EQ(m_log.lines(), std::vector<std::string>{});
        }
    }

    void start()
    {
        m_reports = m_events.start([this](Event event) { m_seen.push_back(event); });
        ASSERT_TRUE(m_events.waitUntilSubscribed(test::patience));
    }

    // Runs the main loop until `count` events have arrived, for at most test::patience.
    std::vector<Event> awaitEvents(std::size_t count)
    {
        test::waitUntil([&] {
            m_loop.runPending();
            return m_seen.size() >= count;
        });
        return m_seen;
    }

    test::LogCapture m_log;
    bool m_quietLogExpected = true;
    test::FakeLogindClient m_logind;
    TestClock m_clock{instantFromEpochSeconds(1'700'000'000)};
    test::ManualMainLoop m_loop{m_clock};
    std::vector<Event> m_seen;
    DBusSessionEvents m_events{m_loop};
    Subscription m_reports;
};

} // namespace

TEST_F(DBusSessionEventsTest, reportsTheLockAndUnlockOfItsOwnSession)
{
    start();
    m_logind.lock();
    m_logind.unlock();
    EXPECT_EQ(awaitEvents(2), (std::vector<Event>{Event::locked, Event::unlocked}));
}

TEST_F(DBusSessionEventsTest, followsTheLockedHintOfItsOwnSession)
{
    start();
    m_logind.setLockedHint(true);
    m_logind.setLockedHint(false);
    EXPECT_EQ(awaitEvents(2), (std::vector<Event>{Event::locked, Event::unlocked}));
}

TEST_F(DBusSessionEventsTest, reportsASessionThatIsLockedAlreadyWhenItStarts)
{
    m_logind.setLockedHint(true);
    start();
    EXPECT_EQ(awaitEvents(1), (std::vector<Event>{Event::locked}));
}

TEST_F(DBusSessionEventsTest, reportsSleepAndWake)
{
    start();
    m_logind.prepareForSleep(true);
    m_logind.prepareForSleep(false);
    EXPECT_EQ(awaitEvents(2), (std::vector<Event>{Event::willSleep, Event::didWake}));
}

TEST_F(DBusSessionEventsTest, reportsTheScreensaverStartingAndStopping)
{
    start();
    emitScreenSaverActiveChanged(true);
    emitScreenSaverActiveChanged(false);
    EXPECT_EQ(awaitEvents(2), (std::vector<Event>{Event::screensaverStarted, Event::screensaverStopped}));
}

TEST_F(DBusSessionEventsTest, ignoresLogindSignalsFromAnyoneButLogind)
{
    start();
    sendToEveryone(m_logind.bus(), "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", true);
    // Sent after the fake signals on the same connection, so the lock arrives after them.
    m_logind.lock();
    EXPECT_EQ(awaitEvents(1), (std::vector<Event>{Event::locked}));
    m_loop.runPending();
    EXPECT_EQ(m_seen, (std::vector<Event>{Event::locked}));
}

TEST_F(DBusSessionEventsTest, ignoresTheLockOfAnotherSession)
{
    start();
    m_logind.lockSession("2");
    m_logind.unlock();
    EXPECT_EQ(awaitEvents(1), (std::vector<Event>{Event::unlocked}));
    m_loop.runPending();
    EXPECT_EQ(m_seen, (std::vector<Event>{Event::unlocked}));
}

TEST_F(DBusSessionEventsTest, dropsEventsStillQueuedAndLaterOnesOnceTheSubscriptionHasEnded)
{
    start();
    m_logind.lock();
    ASSERT_TRUE(test::waitUntil([&] { return m_loop.pendingCount() == 1; }));
    m_reports.cancel();
    m_logind.unlock();
    ASSERT_TRUE(test::waitUntil([&] { return m_loop.pendingCount() == 2; }));
    m_loop.runPending();
    EXPECT_TRUE(m_seen.empty());
}

TEST_F(DBusSessionEventsTest, endsItsThreadAtOnceWhenDestroyedAndItsSubscriptionMayOutliveIt)
{
    auto events = std::make_unique<DBusSessionEvents>(m_loop);
    Subscription reports = events->start([this](Event event) { m_seen.push_back(event); });
    ASSERT_TRUE(events->waitUntilSubscribed(Seconds(5)));
    const auto before = std::chrono::steady_clock::now();
    events.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
    reports.cancel();
}

TEST_F(DBusSessionEventsTest, keepsFollowingTheScreensaverWithoutASystemBus)
{
    const std::string systemBus = std::getenv("DBUS_SYSTEM_BUS_ADDRESS") ? std::getenv("DBUS_SYSTEM_BUS_ADDRESS") : "";
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system-bus", 1);
    start();
    setenv("DBUS_SYSTEM_BUS_ADDRESS", systemBus.c_str(), 1);
    emitScreenSaverActiveChanged(true);
    EXPECT_EQ(awaitEvents(1), (std::vector<Event>{Event::screensaverStarted}));
    m_quietLogExpected = false;
    ASSERT_EQ(m_log.lines().size(), 1u);
    EXPECT_EQ(m_log.lines()[0].rfind("Quillmere: session events failed: connecting to the system bus: ", 0), 0u)
        << m_log.lines()[0];
}
