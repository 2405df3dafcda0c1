#pragma once

#include "core/platform/AppIdentityResolver.h"
#include "core/platform/ApplicationWindowTitles.h"
#include "linux/x11/XcbConnection.h"

#include <memory>

namespace quillmere {

// The titles of an application's windows on the X display: the window manager's _NET_CLIENT_LIST in its
// order (mapping order, hidden and minimised windows included), each window's application resolved as
// for the window in front. Connects to the display named by DISPLAY on first use and again after the
// connection broke; without a display there are no titles. Use from one thread at a time.
class X11ApplicationWindowTitles final : public ApplicationWindowTitles {
public:
    explicit X11ApplicationWindowTitles(const AppIdentityResolver& resolver);
    ~X11ApplicationWindowTitles() override;

    std::vector<std::string> titles(std::string_view bundleId) override;

private:
    const AppIdentityResolver& m_resolver;
    std::unique_ptr<XcbConnection> m_connection;
};

} // namespace quillmere
