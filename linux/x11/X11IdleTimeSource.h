#pragma once

#include "core/platform/IdleTimeSource.h"

#include <memory>

namespace quillmere {

// Idle time from the X server's MIT-SCREEN-SAVER extension (`ms_since_user_input`), which counts
// every input device. Connects to the display named by DISPLAY on first use and again after the
// connection broke; without a display or the extension it reports nothing.
class X11IdleTimeSource final : public IdleTimeSource {
public:
    X11IdleTimeSource();
    ~X11IdleTimeSource() override;
    X11IdleTimeSource(const X11IdleTimeSource&) = delete;
    X11IdleTimeSource& operator=(const X11IdleTimeSource&) = delete;

    std::optional<Seconds> secondsSinceLastInput() override;

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

} // namespace quillmere
