// The road of one periodic screenshot on the session's real display, buses and a model server on the
// loopback, with the services wired and started as the application wires and starts them: what is in
// front becomes focus spans, and a screenshot of it is captured on schedule, described by the server
// and made searchable, all in the data folder's database file.
#include "core/base/ReadFile.h"
#include "core/base/Json.h"
#include "core/base/Log.h"
#include "core/capture/AnalysisWorker.h"
#include "core/capture/CaptureScheduler.h"
#include "core/capture/ScreenCapturer.h"
#include "core/llm/LLMClient.h"
#include "core/platform/AppIdentityResolver.h"
#include "core/settings/Settings.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/DataDirectory.h"
#include "core/tracking/ForegroundProbe.h"
#include "core/tracking/Permissions.h"
#include "core/tracking/PresenceMonitor.h"
#include "core/tracking/TrackerActor.h"
#include "linux/access/LinuxSystemAccess.h"
#include "linux/atspi/AtspiBrowserUrlReader.h"
#include "linux/dbus/DBusSessionEvents.h"
#include "linux/x11/X11IdleTimeSource.h"
#include "linux/x11/X11ScreenGrabber.h"
#include "linux/x11/X11WindowSystem.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/linux/XTerm.h"
#include "tests/support/DatabaseQueries.h"
#include "tests/support/JpegDecoding.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ThreadMainLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::_;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Truly;

namespace {

const std::string ownBundleId{AppIdentity::quillmereBundleId};
const std::string title = "road diary shell";
const std::string description = "A terminal titled road diary shell waits at its prompt.";
const Seconds captureInterval{2.0};

std::string chatCompletion(const std::string& content)
{
    const Json::Value choice = {{"message", {{"role", "assistant"}, {"content", content}}}, {"finish_reason", "stop"}};
    return Json::compact({{"model", "road-model"}, {"choices", Json::Value::array({choice})}});
}

// A POST to the chat completions endpoint whose messages hold a JPEG ("/9j/" is its first bytes in base64).
bool sendsAJpeg(const LoopbackHttpServer::Request& request)
{
    const auto body = Json::parse(request.body);
    if (request.method != "POST" || request.target != "/chat/completions" || !body || !body->is_object()
        || !body->contains("messages"))
        return false;
    for (const Json::Value& message : (*body)["messages"]) {
        if (!message.is_object() || !message.contains("content") || !message["content"].is_array())
            continue;
        for (const Json::Value& part : message["content"]) {
            if (part.is_object() && part.value("type", "") == "image_url" && part.contains("image_url")
                && part["image_url"].value("url", "").starts_with("data:image/jpeg;base64,/9j/"))
                return true;
        }
    }
    return false;
}

// Input the X server sees as real, so its idle time starts afresh.
void moveThePointer()
{
    ASSERT_EQ(std::system("xdotool mousemove_relative -- 5 5 && xdotool mousemove_relative -- -5 -5"), 0);
}

class RecordingRoadTest : public Sandbox {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the desktop session (scripts/desktop-session)";
        Sandbox::SetUp();
        connection = std::make_unique<XcbConnection>();
        windows = std::make_unique<X11WindowSystem>(*connection, loop, resolver);
        grabber = std::make_unique<X11ScreenGrabber>(*connection);
        folder = sandbox() / "data";
        DataDirectory::prepare(folder);
        lock = DataDirectory::lock(folder);
        db = AppDatabase::open(folder);
        settings.llmBaseURL = server.baseURL();
        settings.llmModel = "road-model";
        settings.switchDelaySeconds = 1;
        server.respond(LoopbackHttpServer::answer(200, chatCompletion(description)));
    }

    // Seconds since `since`, for the timings the test prints.
    static double secondsSince(std::chrono::steady_clock::time_point since)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    }

    LogCapture log; // nothing on the road may fail quietly
    LoopbackHttpServer server;
    ThreadMainLoop loop;
    SystemClock clock;
    const AppIdentityResolver resolver{DesktopEntries::load()};
    LinuxSystemAccess access{resolver};
    std::unique_ptr<XcbConnection> connection;
    std::unique_ptr<X11WindowSystem> windows;
    std::unique_ptr<X11ScreenGrabber> grabber;
    AtspiBrowserUrlReader urls;
    X11IdleTimeSource idle;
    DBusSessionEvents sessionEvents{loop};
    std::filesystem::path folder;
    DataDirectoryLock lock;
    std::shared_ptr<AppDatabase> db;
    Settings settings;
};

TEST_F(RecordingRoadTest, theWindowInFrontBecomesSpansAndADescribedSearchableScreenshotInTheDatabaseFile)
{
    // Larger than a tenth of the display, so the window alone is captured.
    XTerm xterm(*connection, title, "120x40+40+40");
    ASSERT_TRUE(activate(*connection, xterm.window()));
    moveThePointer();

    // Created in the application's order: tracker, capturer, worker, scheduler, presence, probe; the capture
    // reads the probe, which is made last.
    std::optional<ForegroundProbe> probe;
    std::atomic<int> changes = 0;
    TrackerActor tracker(SpanStore(db), clock, settings.switchDelay(), ownBundleId);
    ScreenCapturer capturer(folder, ScreenshotStore(db), *windows, *grabber, clock, ownBundleId);
    AnalysisWorker worker(
        ScreenshotStore(db), folder, std::make_shared<LLMClient>(), clock,
        [this] { return AnalysisWorker::Job::fromSettings(settings); }, [&] { ++changes; });
    CaptureScheduler scheduler(
        captureInterval, clock,
        [this] { return Permissions::screenRecording(access) == PermissionState::granted; },
        [&] {
            try {
                capturer.capture(static_cast<int>(settings.maxImageEdge), settings.captureActiveWindowOnly,
                                 probe->latestForeignState(), TimeZone::current());
            } catch (const std::exception& error) {
                Log::line(std::string("Quillmere: capture failed: ") + error.what());
            }
            worker.signal();
        });
    std::optional<PresenceMonitor> presence;
    presence.emplace(Seconds(double(settings.idleThresholdSeconds)),
                     PresenceMonitor::Handlers{[&](Instant at) {
                                                   tracker.becameActive(at);
                                                   scheduler.becameActive(at);
                                               },
                                               [&](Instant at, InactiveReason reason) {
                                                   tracker.becameInactive(at, reason);
                                                   scheduler.becameInactive();
                                               }},
                     loop, clock, idle, sessionEvents);
    probe.emplace(loop, *windows, urls, clock, ownBundleId,
                  [&](const ForegroundState& state, Instant at) { tracker.observe(state, at); });

    const auto started = std::chrono::steady_clock::now();
    const std::int64_t startedAtMs = epochMillis(clock.now());
    tracker.recoverFromCrash();
    tracker.start();
    scheduler.start();
    loop.invoke([&] {
        presence->start();
        probe->start();
    });
    worker.start();

    const auto spans = [&] {
        return queryRows(*db, "SELECT bundle_id, app_name, window_title, url, end_reason FROM focus_spans ORDER BY id");
    };
    const Row openXtermSpan{"debian-xterm", "XTerm", title, "NULL", "NULL"};
    ASSERT_TRUE(waitUntil([&] { return !spans().empty(); })) << "no span";
    const double firstSpanAfter = secondsSince(started);
    const std::int64_t firstSpanSeenMs = epochMillis(clock.now());
    EXPECT_THAT(spans(), ElementsAre(openXtermSpan));

    const std::string firstShot = "(SELECT min(id) FROM screenshots)";
    const auto statuses = [&] { return queryRows(*db, "SELECT status FROM screenshots ORDER BY id"); };
    ASSERT_TRUE(waitUntil([&] { return !statuses().empty(); })) << "no screenshot";
    const double firstShotAfter = secondsSince(started);
    ASSERT_TRUE(waitUntil([&] { return statuses()[0] == Row{"done"} && changes > 0; }))
        << "the screenshot is " << statuses()[0][0];
    const double describedAfter = secondsSince(started);
    // The next interval's screenshot comes and is described too: the worker heard of it.
    ASSERT_TRUE(waitUntil([&] { return statuses().size() >= 2 && statuses()[1] == Row{"done"}; }))
        << statuses().size() << " screenshots";
    const auto gapMs = queryInt(*db, "SELECT max(taken_at) - min(taken_at) FROM (SELECT taken_at FROM screenshots "
                                     "ORDER BY id LIMIT 2)");
    // The checks that capture come one interval apart; each shot reads its own time a moment after
    // its check, and the first shot's moment is the longer one, so the times may fall a little short.
    EXPECT_GE(gapMs, 1900);
    EXPECT_LT(gapMs, 5000);

    const auto shot = queryRows(*db, "SELECT bundle_id, app_name, window_title, scope, path, width, height, "
                                     "(SELECT response FROM analyses WHERE screenshot_id = s.id "
                                     " ORDER BY created_at DESC, id DESC LIMIT 1), "
                                     "(SELECT model FROM analyses WHERE screenshot_id = s.id) "
                                     "FROM screenshots s WHERE id = " + firstShot);
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_THAT(shot[0], ElementsAre("debian-xterm", "XTerm", title, "window", HasSubstr("shots/"), _,
                                     _, description, "road-model"));
    const auto image = decodeJpeg(readFile(folder / shot[0][4]));
    ASSERT_TRUE(image) << "no JPEG at " << shot[0][4];
    EXPECT_EQ(std::to_string(image->width), shot[0][5]);
    EXPECT_EQ(std::to_string(image->height), shot[0][6]);
    EXPECT_THAT(server.requests(), Contains(Truly(sendsAJpeg)));

    EXPECT_THAT(queryRows(*db, "SELECT bundle_id, window_title, body FROM search_docs "
                               "WHERE kind = 'screen' AND source_id = " + firstShot),
                ElementsAre(ElementsAre("debian-xterm", title, HasSubstr(description))));
    EXPECT_EQ(queryInt(*db, "SELECT count(*) FROM search_fts JOIN search_docs d ON d.doc_id = search_fts.rowid "
                            "WHERE search_fts MATCH 'prompt' AND d.kind = 'screen' AND d.source_id = " + firstShot),
              1);

    // Shut down in the application's order; the open span ends with the quit.
    worker.stop();
    scheduler.stop();
    loop.invoke([&] {
        probe->stop();
        presence.reset();
    });
    probe.reset();
    tracker.quit();
    EXPECT_THAT(spans(), ElementsAre(Row{"debian-xterm", "XTerm", title, "NULL", "quit"}));
    // The span began when the probe first saw the window, and holds every screenshot of it.
    EXPECT_THAT(queryRows(*db, "SELECT started_at BETWEEN " + std::to_string(startedAtMs) + " AND "
                                   + std::to_string(firstSpanSeenMs) + ", "
                               "started_at <= (SELECT min(taken_at) FROM screenshots), "
                               "ended_at >= (SELECT max(taken_at) FROM screenshots) FROM focus_spans"),
                ElementsAre(Row{"1", "1", "1"}));
    EXPECT_EQ(tracker.openSpanId(), std::nullopt);

    EXPECT_THAT(log.lines(), IsEmpty());
    std::cout << "road: first span after " << firstSpanAfter << " s, first screenshot after " << firstShotAfter
              << " s, described after " << describedAfter << " s, next screenshot " << gapMs << " ms later; "
              << changes << " changes, " << server.requests().size() << " model requests\n";
}

} // namespace
