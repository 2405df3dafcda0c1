#include "linux/x11/X11WindowActivation.h"

#include "linux/x11/X11WindowSystem.h"
#include "tests/linux/DesktopSupport.h"
#include "tests/linux/X11DesktopTest.h"
#include "tests/linux/XTerm.h"
#include "tests/support/Polling.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

using X11WindowActivationTest = test::X11DesktopTest;
using test::XTerm;

TEST_F(X11WindowActivationTest, bringsTheWindowOfAnotherApplicationToTheFront)
{
    XTerm first(*connection, "first shell", "80x24+50+50");
    XTerm second(*connection, "second shell", "80x24+600+300");
    ASSERT_TRUE(test::activate(*connection, second.window()));

    activateX11Window(*connection, first.window());
    EXPECT_TRUE(test::waitUntil([&] {
        const auto front = windows->frontWindow();
        return front && front->window == first.window();
    }));
}

} // namespace
} // namespace quillmere
