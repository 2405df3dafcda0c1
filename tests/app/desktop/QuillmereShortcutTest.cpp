// The built program in the desktop session, as the keyboard and the browser link reach it: the
// mark-a-moment shortcut pressed with xdotool, a shortcut another client already holds, and a clip
// that the real clip host stores while the program runs.
#include "core/notes/HostManifest.h"
#include "core/storage/DataDirectorySocket.h"
#include "tests/linux/DesktopSupport.h"
#include "linux/x11/XcbConnection.h"
#include "linux/x11/XcbReply.h"
#include "tests/app/desktop/QuillmereProcess.h"
#include "tests/linux/XTerm.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Polling.h"
#include "tests/support/Sandbox.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;

namespace {

class QuillmereShortcutTest : public Sandbox {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the desktop session (scripts/desktop-session)";
        Sandbox::SetUp();
        home = sandbox() / "home";
        std::filesystem::create_directories(dataFolder());
        connection = std::make_unique<XcbConnection>();
        // Input the X server sees as real, so that the program finds the user present.
        ASSERT_EQ(std::system("xdotool mousemove_relative -- 5 5 && xdotool mousemove_relative -- -5 -5"), 0);
    }

    std::filesystem::path dataFolder() const { return home / ".config" / "quillmere"; }

    // An installation that has been through setup, with these settings.
    void writeSettings(const std::string& json) const { std::ofstream(dataFolder() / "settings.json") << json; }

    // Started as at login unless told otherwise, so that no overview window opens and takes the front
    // from the terminal.
    std::unique_ptr<QuillmereProcess> start(const std::vector<std::string>& flags = {"--login-item"}) const
    {
        std::vector<std::string> arguments{QUILLMERE_PROGRAM};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        return std::make_unique<QuillmereProcess>(
            arguments,
            std::vector<std::string>{"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                     "XDG_DATA_HOME=" + (home / ".local/share").string(),
                                     "XDG_STATE_HOME=" + (home / ".local/state").string(),
                                     "XDG_CACHE_HOME=" + (home / ".cache").string()});
    }

    bool waitUntilListening(QuillmereProcess& program) const
    {
        return waitUntil([&] {
            return std::filesystem::exists(dataFolder() / DataDirectorySocket::fileName) || program.hasExited();
        }) && !program.hasExited();
    }

    // The rows of a query on the program's database, each column as text, read beside the program.
    std::vector<std::string> rows(const std::string& sql) const
    {
        std::vector<std::string> result;
        try {
            SQLite::Database db((dataFolder() / "quillmere.db").string(), SQLite::OPEN_READONLY);
            db.setBusyTimeout(2000);
            SQLite::Statement query(db, sql);
            while (query.executeStep()) {
                std::string row;
                for (int column = 0; column < query.getColumnCount(); ++column)
                    row += (column ? "|" : "") + query.getColumn(column).getString();
                result.push_back(row);
            }
        } catch (const SQLite::Exception&) {
            // Not created yet.
        }
        return result;
    }

    // Brings the terminal to the front and waits for its span, which shows that the services, and with
    // them the shortcuts, are up.
    void frontWithSpan(const QuillmereProcess& program, const XTerm& xterm, const std::string& title) const
    {
        ASSERT_TRUE(activate(*connection, xterm.window()));
        const std::string span = "SELECT id FROM focus_spans WHERE window_title = '" + title + "'";
        ASSERT_TRUE(waitUntil([&] { return !rows(span).empty(); })) << program.output();
    }

    // Presses the default shortcut (key code 46, M, with command, option and control) and gives the
    // `columns` of the marked screenshots once one is stored.
    std::vector<std::string> markMoment(const QuillmereProcess& program, const std::string& columns) const
    {
        EXPECT_EQ(std::system("xdotool key super+alt+ctrl+m"), 0);
        std::vector<std::string> marked;
        EXPECT_TRUE(waitUntil([&] {
            return !(marked = rows("SELECT " + columns + " FROM screenshots WHERE kind = 'marked'")).empty();
        })) << program.output();
        return marked;
    }

    std::filesystem::path home;
    std::unique_ptr<XcbConnection> connection;
};

TEST_F(QuillmereShortcutTest, theMarkMomentShortcutStoresAMarkedScreenshotOfTheWindowInFront)
{
    writeSettings("{}");
    auto program = start();
    ASSERT_TRUE(waitUntilListening(*program)) << program->output();
    XTerm xterm(*connection, "diary marked shell", "80x24+100+100");
    ASSERT_NO_FATAL_FAILURE(frontWithSpan(*program, xterm, "diary marked shell"));

    EXPECT_EQ(markMoment(*program, "kind, window_title"), std::vector<std::string>{"marked|diary marked shell"});
}

// Nothing of ours reaches the model: a moment marked over the overview takes the display, where the
// overview is painted over, and the terminal that was in front before is not named for it.
TEST_F(QuillmereShortcutTest, theMarkMomentShortcutOverTheOverviewTakesTheDisplayWithoutNamingAnotherProgram)
{
    writeSettings("{}");
    auto program = start();
    ASSERT_TRUE(waitUntilListening(*program)) << program->output();
    XTerm xterm(*connection, "diary earlier shell", "80x24+100+100");
    ASSERT_NO_FATAL_FAILURE(frontWithSpan(*program, xterm, "diary earlier shell"));
    // A second start asks the running copy to open its overview.
    EXPECT_EQ(start({})->waitForExit(), 0);
    xcb_window_t overview = XCB_NONE;
    ASSERT_TRUE(waitUntil([&] { return (overview = windowOfProcess(*connection, program->pid())) != XCB_NONE; }))
        << program->output();
    ASSERT_TRUE(activate(*connection, overview));

    EXPECT_EQ(markMoment(*program, "scope, coalesce(app_name, 'none'), coalesce(window_title, 'none')"),
              std::vector<std::string>{"display|none|none"});
}

xcb_window_t inputFocus(XcbConnection& connection)
{
    const XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));
    return reply ? reply->focus : XCB_NONE;
}

TEST_F(QuillmereShortcutTest, theMarkMomentShortcutAsksForANoteAndStoresTheTypedOneWithTheScreenshot)
{
    writeSettings("{}");
    auto program = start();
    ASSERT_TRUE(waitUntilListening(*program)) << program->output();
    XTerm xterm(*connection, "diary noted shell", "80x24+100+100");
    ASSERT_TRUE(activate(*connection, xterm.window()));
    ASSERT_TRUE(waitUntil([&] { return !rows("SELECT id FROM focus_spans WHERE window_title = 'diary noted shell'").empty(); }))
        << program->output();

    ASSERT_EQ(std::system("xdotool key super+alt+ctrl+m"), 0);
    ASSERT_TRUE(waitUntil([&] { return !rows("SELECT id FROM screenshots WHERE kind = 'marked'").empty(); }))
        << program->output();
    // The panel takes the keyboard from the terminal: the window manager names it active, and the
    // server's input focus has moved to it.
    ASSERT_TRUE(waitUntil([&] {
        const xcb_window_t active = activeWindow(*connection);
        return active != XCB_NONE && active != xterm.window() && inputFocus(*connection) == active;
    })) << program->output();
    std::filesystem::create_directories(QUILLMERE_SCREENSHOT_DIR);
    EXPECT_EQ(std::system("scrot --overwrite " QUILLMERE_SCREENSHOT_DIR "/marked-moment-panel.png"), 0);
    EXPECT_EQ(rows("SELECT note IS NULL FROM screenshots WHERE kind = 'marked'"), std::vector<std::string>{"1"});

    ASSERT_EQ(std::system("xdotool type --delay 20 'deploy broke here' && xdotool key Return"), 0);
    std::vector<std::string> notes;
    EXPECT_TRUE(waitUntil([&] {
        return (notes = rows("SELECT note FROM screenshots WHERE kind = 'marked' AND note IS NOT NULL")).size() == 1;
    })) << program->output();
    EXPECT_EQ(notes, std::vector<std::string>{"deploy broke here"});
}

// A moment that cannot be saved says so where its note would be asked for, and takes the keyboard as
// that panel does: the note typed for it never reaches the terminal in front.
TEST_F(QuillmereShortcutTest, theMarkMomentShortcutOverAMarkedFolderThatIsALinkKeepsTheTypedNoteFromTheTerminal)
{
    writeSettings("{}");
    std::filesystem::create_directories(sandbox() / "elsewhere");
    std::filesystem::create_directory_symlink(sandbox() / "elsewhere", dataFolder() / "marked");
    auto program = start();
    ASSERT_TRUE(waitUntilListening(*program)) << program->output();
    XTerm xterm(*connection, "diary refused shell", "80x24+100+100");
    ASSERT_NO_FATAL_FAILURE(frontWithSpan(*program, xterm, "diary refused shell"));

    ASSERT_EQ(std::system("xdotool key super+alt+ctrl+m"), 0);
    ASSERT_TRUE(waitUntil([&] {
        const xcb_window_t active = activeWindow(*connection);
        return active != XCB_NONE && active != xterm.window() && inputFocus(*connection) == active;
    })) << program->output();
    std::filesystem::create_directories(QUILLMERE_SCREENSHOT_DIR);
    EXPECT_EQ(std::system("scrot --overwrite " QUILLMERE_SCREENSHOT_DIR "/marked-moment-not-saved.png"), 0);
    const auto leaked = sandbox() / "leaked";
    ASSERT_EQ(std::system(("xdotool type --delay 20 'touch " + leaked.string() + "' && xdotool key Return").c_str()), 0);

    // The terminal, given the keyboard again, runs what is typed: had the note reached it, it would
    // have run that first.
    ASSERT_TRUE(activate(*connection, xterm.window()));
    const auto reached = sandbox() / "reached";
    ASSERT_EQ(std::system(("xdotool type --delay 20 'touch " + reached.string() + "' && xdotool key Return").c_str()), 0);
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(reached); }));
    EXPECT_FALSE(std::filesystem::exists(leaked));
    EXPECT_THAT(program->output(), ::testing::HasSubstr("Quillmere: marked capture failed: " +
                                                         (dataFolder() / "marked").string() + " is a symbolic link"));
    EXPECT_TRUE(rows("SELECT id FROM screenshots WHERE kind = 'marked'").empty());
}

TEST_F(QuillmereShortcutTest, reportsAShortcutAnotherClientHoldsAsTaken)
{
    writeSettings("{}");
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
    XcbReply<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(symbols, XK_n));
    xcb_key_symbols_free(symbols);
    ASSERT_TRUE(keycodes);
    const auto modifiers = static_cast<std::uint16_t>(XCB_MOD_MASK_4 | XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL);
    ASSERT_FALSE(XcbReply<xcb_generic_error_t>(xcb_request_check(
        other, xcb_grab_key_checked(other, 1, root, modifiers, keycodes.get()[0], XCB_GRAB_MODE_ASYNC,
                                    XCB_GRAB_MODE_ASYNC))));

    auto program = start();
    EXPECT_TRUE(program->waitForLine("Quillmere: the shortcut for newNote is held by another program"))
        << program->output();
    EXPECT_EQ(program->timesLogged("held by another program"), 1u) << program->output();
    xcb_disconnect(other);
}

TEST_F(QuillmereShortcutTest, aClipTheClipHostStoresWhileItRunsGetsItsPageDigest)
{
    LoopbackHttpServer modelServer;
    modelServer.respond(LoopbackHttpServer::answer(
        200, R"({"choices":[{"message":{"content":"A digest of the page."},"finish_reason":"stop"}]})",
        {{"Content-Type", "application/json"}}));
    writeSettings(R"({"llmBaseURL": ")" + modelServer.baseURL() + R"(", "llmModel": "local"})");
    auto program = start();
    // Logged by the start of the services right before their pass over the clips stored meanwhile
    // (a program in the build tree has no clip host beside it): a clip stored after it is news.
    ASSERT_TRUE(program->waitForLine("the host manifests are left alone")) << program->output();

    const std::string message =
        R"({"url":"https://example.org/notes","title":"Cache notes","markdown":"# Cache notes\n\nKeep it warm.","browser":"chrome"})";
    const auto length = static_cast<std::uint32_t>(message.size());
    {
        std::ofstream framed(sandbox() / "message", std::ios::binary);
        framed.write(reinterpret_cast<const char*>(&length), sizeof length);
        framed << message;
    }
    const std::string command = std::string(QUILLMERE_CLIP_HOST) + " '" + HostManifest::allowedOrigin()
        + "' --data-directory '" + dataFolder().string() + "' < '" + (sandbox() / "message").string() + "' > '"
        + (sandbox() / "reply").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream reply(sandbox() / "reply", std::ios::binary);
    const std::string answer((std::istreambuf_iterator<char>(reply)), std::istreambuf_iterator<char>());
    ASSERT_NE(answer.find(R"({"ok":true})"), std::string::npos) << answer;

    // Only the program's handler of the clip host's hint queues the digest; the host makes none.
    EXPECT_TRUE(waitUntil([&] { return !rows("SELECT response FROM page_digests").empty(); })) << program->output();
    EXPECT_EQ(rows("SELECT response FROM page_digests"), std::vector<std::string>{"A digest of the page."});
    ASSERT_EQ(modelServer.requests().size(), 1u);
    EXPECT_NE(modelServer.requests()[0].body.find("Cache notes"), std::string::npos);
}

} // namespace
