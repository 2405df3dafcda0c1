#pragma once

#include "core/platform/AppIdentityResolver.h"
#include "core/platform/DesktopEntries.h"
#include "linux/x11/X11WindowSystem.h"
#include "linux/x11/XcbConnection.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ThreadMainLoop.h"

#include <memory>

namespace quillmere::test {

// A test in the desktop session with a sandbox and the X11 window system on a main loop thread of its own.
// Fails at once outside the session.
class X11DesktopTest : public Sandbox {
protected:
    // `entries` name the applications the window system resolves windows to.
    explicit X11DesktopTest(DesktopEntries entries = DesktopEntries::load());

    void SetUp() override;

    ThreadMainLoop loop;
    const AppIdentityResolver resolver;
    std::unique_ptr<XcbConnection> connection;
    std::unique_ptr<X11WindowSystem> windows;
};

} // namespace quillmere::test
