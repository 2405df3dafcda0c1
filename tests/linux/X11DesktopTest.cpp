#include "tests/linux/X11DesktopTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace quillmere::test {

X11DesktopTest::X11DesktopTest(DesktopEntries entries) : resolver(std::move(entries)) {}

void X11DesktopTest::SetUp()
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the desktop session (scripts/desktop-session)";
    Sandbox::SetUp();
    connection = std::make_unique<XcbConnection>();
    windows = std::make_unique<X11WindowSystem>(*connection, loop, resolver);
}

} // namespace quillmere::test
