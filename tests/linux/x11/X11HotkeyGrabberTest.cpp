#include "linux/x11/X11HotkeyGrabber.h"

#include "linux/x11/XcbReply.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/support/Polling.h"
#include "tests/support/ThreadMainLoop.h"

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <vector>

using namespace quillmere;
using ::testing::ElementsAre;

namespace {

using Grab = X11HotkeyGrabber::Grab;

constexpr unsigned superAltControl = X11HotkeyGrabber::super | X11HotkeyGrabber::alt | X11HotkeyGrabber::control;

// A grabber on the session's display whose presses the test collects, and xdotool as the keyboard.
class X11HotkeyGrabberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the desktop session (scripts/desktop-session)";
        grabber = std::make_unique<X11HotkeyGrabber>(loop, "", [this](int id) {
            std::lock_guard lock(mutex);
            presses.push_back(id);
        });
    }

    std::vector<int> pressed()
    {
        std::lock_guard lock(mutex);
        return presses;
    }

    static void type(const std::string& keys) { test::commandOutput("xdotool key " + keys); }

    // The keycode of a keysym on this display, for a client of the test's own.
    static xcb_keycode_t keycodeOf(xcb_connection_t* connection, xcb_keysym_t keysym)
    {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
        XcbReply<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(symbols, keysym));
        xcb_key_symbols_free(symbols);
        return keycodes ? keycodes.get()[0] : 0;
    }

    test::ThreadMainLoop loop;
    std::mutex mutex;
    std::vector<int> presses;
    std::unique_ptr<X11HotkeyGrabber> grabber;
};

TEST_F(X11HotkeyGrabberTest, reportsEachPressOfTheGrabbedKeyWithItsModifiersOnly)
{
    ASSERT_EQ(grabber->grab(1, XK_m, superAltControl), Grab::grabbed);
    ASSERT_EQ(grabber->grab(2, XK_n, superAltControl), Grab::grabbed);
    type("super+alt+ctrl+m");
    type("m");
    type("alt+ctrl+m");
    type("super+alt+ctrl+n");
    ASSERT_TRUE(test::waitUntil([&] { return pressed().size() == 2; }));
    EXPECT_THAT(pressed(), ElementsAre(1, 2));
}

TEST_F(X11HotkeyGrabberTest, aShortcutWorksWithCapsLockOrNumLockOn)
{
    ASSERT_EQ(grabber->grab(1, XK_m, superAltControl), Grab::grabbed);
    type("Caps_Lock");
    type("super+alt+ctrl+m");
    type("Caps_Lock");
    type("Num_Lock");
    type("super+alt+ctrl+m");
    type("Num_Lock");
    EXPECT_TRUE(test::waitUntil([&] { return pressed().size() == 2; }));
}

TEST_F(X11HotkeyGrabberTest, aReleasedShortcutReportsNothingMore)
{
    ASSERT_EQ(grabber->grab(1, XK_m, superAltControl), Grab::grabbed);
    ASSERT_EQ(grabber->grab(2, XK_n, superAltControl), Grab::grabbed);
    grabber->release(1);
    type("super+alt+ctrl+m");
    type("super+alt+ctrl+n");
    ASSERT_TRUE(test::waitUntil([&] { return !pressed().empty(); }));
    EXPECT_THAT(pressed(), ElementsAre(2));
}

TEST_F(X11HotkeyGrabberTest, aKeyAnotherClientHoldsIsTakenUntilItLetsGo)
{
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    const xcb_keycode_t keycode = keycodeOf(other, XK_m);
    const auto modifiers = static_cast<std::uint16_t>(XCB_MOD_MASK_4 | XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL);
    XcbReply<xcb_generic_error_t> refused(xcb_request_check(
        other, xcb_grab_key_checked(other, 1, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    ASSERT_FALSE(refused);

    EXPECT_EQ(grabber->grab(1, XK_m, superAltControl), Grab::taken);
    // The refused grab took nothing from the other client.
    type("super+alt+ctrl+m");
    EXPECT_EQ(grabber->grab(2, XK_n, superAltControl), Grab::grabbed);
    type("super+alt+ctrl+n");
    ASSERT_TRUE(test::waitUntil([&] { return !pressed().empty(); }));
    EXPECT_THAT(pressed(), ElementsAre(2));

    xcb_ungrab_key(other, keycode, root, modifiers);
    xcb_disconnect(other);
    EXPECT_EQ(grabber->grab(1, XK_m, superAltControl), Grab::grabbed);
}

TEST_F(X11HotkeyGrabberTest, aKeysymNoKeyGivesIsUnknown)
{
    EXPECT_EQ(grabber->grab(1, XK_Thai_kokai, superAltControl), Grab::unknownKey);
}

} // namespace
