#pragma once

#include "core/base/Subscription.h"
#include "core/platform/AppIdentity.h"
#include "core/platform/Rect.h"
#include "core/platform/Screen.h"
#include "core/platform/WindowInfo.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// The display's windows as the tracker and the capturer see them: which window is in front and whose it is,
// window titles and frames, the on-screen window list and the monitors.
class WindowSystem {
public:
    using WindowId = std::uint32_t;

    struct FrontWindow {
        WindowId window = 0;
        std::int32_t pid = 0;           // 0 when unknown
        std::optional<AppIdentity> app; // none when nothing names the application

        friend bool operator==(const FrontWindow&, const FrontWindow&) = default;
    };

    virtual ~WindowSystem() = default;

    // The active window and its application; none while no window is active
    // (window managers clear it for a moment between two windows). Cheap; called every second.
    virtual std::optional<FrontWindow> frontWindow() = 0;
    // The window's title; none when it has none, it is empty or the window is gone. Any thread.
    virtual std::optional<std::string> windowTitle(WindowId window) = 0;
    // The window's frame; none when it is gone. Any thread.
    virtual std::optional<Rect> windowFrame(WindowId window) = 0;
    // The normal, visible windows, front to back. Any thread.
    virtual std::vector<WindowInfo> onScreenWindows() = 0;
    // The monitors, the primary (main) one first. Any thread.
    virtual std::vector<Screen> screens() = 0;

    // `changed` runs on the main thread after another window became active, until the subscription ends.
    // Main thread only.
    [[nodiscard]] virtual Subscription observeActivation(std::function<void()> changed) = 0;
    // `changed` runs on the main thread after the window's title changed, until the subscription ends; an
    // inactive subscription when the window cannot be watched. Main thread only.
    [[nodiscard]] virtual Subscription observeWindow(WindowId window, std::function<void()> changed) = 0;
};

} // namespace quillmere
