// The built program, started as a person starts it, in the desktop session with its tray host and a
// home folder of each test's own (so the default data folder, ~/.config/quillmere, is new): what it
// records while xterms take turns in front, how each way of ending it closes the open span, and how a
// second copy finds the first.
#include "core/storage/AppDatabase.h"
#include "core/storage/DataDirectory.h"
#include "core/storage/DataDirectorySocket.h"
#include "tests/app/desktop/InstalledQuillmereTest.h"
#include "tests/app/desktop/QuillmereProcess.h"
#include "tests/app/desktop/SpanRow.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/linux/XTerm.h"
#include "tests/support/Polling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string xtermBundleId = "debian-xterm";
const std::string noOverviewWindow = "Quillmere: no window for \"overview\" yet";
const std::string noTray = "Quillmere: no system tray to show the menu in";
// A quit the program is asked for ends the process within this.
constexpr double quitLimitSeconds = 5.0;

class QuillmereAppTest : public InstalledQuillmereTest {
protected:
    // The program binds the data folder's socket once it holds the folder's lock.
    bool waitUntilListening(QuillmereProcess& program) const
    {
        return waitUntil([&] {
            return std::filesystem::exists(dataFolder() / DataDirectorySocket::fileName) || program.hasExited();
        }) && !program.hasExited();
    }

    // Waits until the rows satisfy `done` (or patience runs out) and returns them for the assertions.
    std::vector<SpanRow> spansOnce(const std::function<bool(const std::vector<SpanRow>&)>& done) const
    {
        std::vector<SpanRow> rows;
        waitUntil([&] { return done(rows = readSpanRows(dataFolder())); });
        return rows;
    }

    std::vector<SpanRow> spansOnceLastIs(const SpanRow& row) const
    {
        return spansOnce([&](const std::vector<SpanRow>& rows) { return !rows.empty() && rows.back() == row; });
    }

    // Brings the xterm to the front and waits for the program's open span for it. The overview window
    // a manual start opens may take the front after the xterm did: the xterm is brought forward again.
    void frontWithOpenSpan(const XTerm& xterm, const std::string& title) const
    {
        std::vector<SpanRow> rows;
        const bool open = eventually([&] {
            if (activeWindow(*connection) != xterm.window())
                activate(*connection, xterm.window());
            rows = readSpanRows(dataFolder());
            return !rows.empty() && rows.back() == openSpan(title);
        });
        ASSERT_TRUE(open) << ::testing::PrintToString(rows);
    }

    static SpanRow openSpan(const std::string& title) { return {xtermBundleId, title, false, std::nullopt}; }
    static SpanRow endedSpan(const std::string& title, const std::string& reason)
    {
        return {xtermBundleId, title, true, reason};
    }

};

TEST_F(QuillmereAppTest, recordsASpanForEachXtermBroughtToTheFront)
{
    auto program = start();
    ASSERT_TRUE(waitUntilListening(*program)) << program->output();
    XTerm first(*connection, "diary first shell", "80x24+100+100");
    XTerm second(*connection, "diary second shell", "80x24+700+100");

    ASSERT_NO_FATAL_FAILURE(frontWithOpenSpan(first, "diary first shell")) << program->output();

    ASSERT_TRUE(activate(*connection, second.window()));
    const auto rows = spansOnceLastIs(openSpan("diary second shell"));
    ASSERT_GE(rows.size(), 2u) << ::testing::PrintToString(rows);
    EXPECT_EQ(rows.back(), openSpan("diary second shell")) << program->output();
    EXPECT_EQ(rows[rows.size() - 2], endedSpan("diary first shell", "switch"));
    EXPECT_FALSE(program->hasExited()) << program->output();
}

// Every way another program asks it to end.
struct QuitRequest {
    const char* name;
    std::function<void(const std::filesystem::path& dataFolder, QuillmereProcess& program)> send;
    friend void PrintTo(const QuitRequest& request, std::ostream* out) { *out << request.name; }
};

class QuillmereQuitTest : public QuillmereAppTest, public ::testing::WithParamInterface<QuitRequest> {};

// A quit ends the process within its limit, counted in the program's own time: how long a loaded machine
// keeps a sanitizer build from a core is no promise of the program's. With nothing holding the database
// the span tracker closes the open span inside the 2 s the quit waits for it, or the span would be left
// open for the next start.
TEST_P(QuillmereQuitTest, endsWithinTheQuitsLimitWithItsOpenSpanClosedAsQuit)
{
    auto program = start();
    ASSERT_TRUE(waitUntilListening(*program)) << program->output();
    const XTerm xterm(*connection, "diary quitting shell", "80x24+100+100");
    ASSERT_NO_FATAL_FAILURE(frontWithOpenSpan(xterm, "diary quitting shell")) << program->output();

    const auto asked = std::chrono::steady_clock::now();
    const auto queuedBefore = program->queuedTime();
    GetParam().send(dataFolder(), *program);
    const auto status = program->waitForExit();
    const auto wall = std::chrono::steady_clock::now() - asked;
    // Its main thread's time from the request to its end, less what it spent waiting for a core.
    const auto took = std::chrono::duration<double>(wall - (program->queuedTime() - queuedBefore));
    std::cout << "ended " << std::chrono::duration<double>(wall).count() << " s after the request, "
              << took.count() << " s of it the program's own\n";

    ASSERT_TRUE(status.has_value()) << program->output();
    EXPECT_EQ(*status, 0) << program->output();
    EXPECT_LE(took.count(), quitLimitSeconds) << program->output();
    const auto rows = readSpanRows(dataFolder());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), endedSpan("diary quitting shell", "quit")) << program->output();
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / DataDirectorySocket::fileName));
}

INSTANTIATE_TEST_SUITE_P(
    QuitRequests, QuillmereQuitTest,
    ::testing::Values(
        QuitRequest{"aQuitRequestOverTheDataFoldersSocket",
                    [](const std::filesystem::path& folder, QuillmereProcess&) {
                        ASSERT_TRUE(DataDirectorySocket::send(folder, "quit"));
                    }},
        QuitRequest{"SIGTERM", [](const std::filesystem::path&, QuillmereProcess& program) { program.sendSignal(SIGTERM); }},
        QuitRequest{"SIGINT", [](const std::filesystem::path&, QuillmereProcess& program) { program.sendSignal(SIGINT); }},
        QuitRequest{"SIGHUP", [](const std::filesystem::path&, QuillmereProcess& program) { program.sendSignal(SIGHUP); }}),
    [](const ::testing::TestParamInfo<QuitRequest>& info) { return std::string(info.param.name); });

TEST_F(QuillmereAppTest, closesTheSpanAKilledCopyLeftOpenAsACrashAtItsNextStart)
{
    auto killed = start();
    ASSERT_TRUE(waitUntilListening(*killed)) << killed->output();
    const XTerm xterm(*connection, "diary crashing shell", "80x24+100+100");
    ASSERT_NO_FATAL_FAILURE(frontWithOpenSpan(xterm, "diary crashing shell")) << killed->output();
    killed->sendSignal(SIGKILL);
    ASSERT_EQ(killed->waitForExit(), 128 + SIGKILL);
    const auto left = readSpanRows(dataFolder());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front(), openSpan("diary crashing shell"));

    auto next = start({"--login-item"});
    const auto rows = spansOnce([](const std::vector<SpanRow>& now) { return !now.empty() && now.front().ended; });
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), endedSpan("diary crashing shell", "crash")) << next->output();
    EXPECT_FALSE(next->hasExited()) << next->output();
}

TEST_F(QuillmereAppTest, aSecondStartAsksTheRunningCopyToOpenItsOverviewAndExits)
{
    // Started at login, the first opens no window of its own.
    auto first = start({"--login-item"});
    ASSERT_TRUE(waitUntilListening(*first)) << first->output();
    // The tray icon comes after any window the start opens.
    ASSERT_TRUE(waitForTrayIcon(*first)) << first->output();
    ASSERT_EQ(first->timesLogged(noOverviewWindow), 0u) << first->output();

    auto second = start();
    EXPECT_EQ(second->waitForExit(), 0) << second->output();
    EXPECT_THAT(second->output(), HasSubstr("Quillmere: asked the running Quillmere to open its overview"));
    EXPECT_THAT(second->output(), Not(HasSubstr(noOverviewWindow)));

    // The first copy opens its overview window.
    EXPECT_TRUE(eventually([&] { return windowOfProcess(*connection, first->pid()) != 0; })) << first->output();
    EXPECT_EQ(first->timesLogged(noOverviewWindow), 0u) << first->output();
    EXPECT_THAT(first->output(), Not(HasSubstr(noTray)));
    EXPECT_FALSE(first->hasExited()) << first->output();
}

// Ways out of the alert of a copy that finds its data folder in use.
struct InUseAnswer {
    const char* name;
    std::function<void(XcbConnection& connection, xcb_window_t alert, QuillmereProcess& program)> give;
    friend void PrintTo(const InUseAnswer& answer, std::ostream* out) { *out << answer.name; }
};

class QuillmereInUseTest : public QuillmereAppTest, public ::testing::WithParamInterface<InUseAnswer> {};

TEST_P(QuillmereInUseTest, aCopyFindingTheFolderHeldByOneThatDoesNotAnswerShowsItInUseAndRecordsNothing)
{
    // The holder here is the test: it holds the lock but has no socket to answer on.
    DataDirectory::prepare(dataFolder());
    const DataDirectoryLock held = DataDirectory::lock(dataFolder());
    ASSERT_TRUE(held.isHeld());

    auto program = start();
    ASSERT_TRUE(program->waitForLine("Quillmere: startup failed: Data directory in use by another Quillmere: "
                                     + dataFolder().string()))
        << program->output();
    xcb_window_t alert = 0;
    ASSERT_TRUE(eventually([&] { return (alert = windowOfProcess(*connection, program->pid())) != 0; }))
        << program->output();
    EXPECT_EQ(commandOutput("xdotool getwindowname " + std::to_string(alert)), "Quillmere\n");
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / AppDatabase::fileName));
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / DataDirectorySocket::fileName));
    EXPECT_FALSE(program->hasExited()) << program->output();

    GetParam().give(*connection, alert, *program);
    EXPECT_EQ(program->waitForExit(), 0) << program->output();
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / AppDatabase::fileName));
}

INSTANTIATE_TEST_SUITE_P(
    InUseAnswers, QuillmereInUseTest,
    ::testing::Values(InUseAnswer{"itsDefaultButtonQuit",
                                  [](XcbConnection& connection, xcb_window_t alert, QuillmereProcess&) {
                                      ASSERT_TRUE(activate(connection, alert));
                                      commandOutput("xdotool key Return");
                                  }},
                      // The alert's own loop must not keep the process from ending.
                      InUseAnswer{"SIGTERMWhileItShows", [](XcbConnection&, xcb_window_t, QuillmereProcess& program) {
                                      program.sendSignal(SIGTERM);
                                  }}),
    [](const ::testing::TestParamInfo<InUseAnswer>& info) { return std::string(info.param.name); });

TEST_F(QuillmereAppTest, quitTheOtherAndContinueTakesTheFolderOnceItsHolderLetsGoAndRecords)
{
    // A folder recorded into before, so that the copy taking it over has no setup left to go through.
    {
        auto earlier = start({"--login-item"});
        ASSERT_TRUE(waitUntilListening(*earlier)) << earlier->output();
        ASSERT_TRUE(DataDirectorySocket::send(dataFolder(), "quit"));
        ASSERT_EQ(earlier->waitForExit(), 0) << earlier->output();
    }
    DataDirectoryLock held = DataDirectory::lock(dataFolder());
    ASSERT_TRUE(held.isHeld());

    auto program = start();
    xcb_window_t alert = 0;
    ASSERT_TRUE(eventually([&] { return (alert = windowOfProcess(*connection, program->pid())) != 0; }))
        << program->output();
    ASSERT_TRUE(activate(*connection, alert));
    // Its buttons have no mnemonics: the second in this session's focus order, after the default Quit.
    commandOutput("xdotool key Tab space");
    held.release();

    ASSERT_TRUE(waitUntilListening(*program)) << program->output();
    const XTerm xterm(*connection, "diary taken-over shell", "80x24+100+100");
    ASSERT_NO_FATAL_FAILURE(frontWithOpenSpan(xterm, "diary taken-over shell")) << program->output();
    EXPECT_EQ(program->timesLogged(noOverviewWindow), 0u) << program->output();
}

} // namespace
