#pragma once

#include "core/platform/WindowSystem.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace quillmere::test {

// A window system in memory. Observers are called at once on the calling thread (the test's main thread).
// Title reads can be held, to keep the probe's worker inside a read.
class FakeWindowSystem final : public WindowSystem {
public:
    void addWindow(WindowId window, std::int32_t pid, std::optional<AppIdentity> app, std::optional<std::string> title);
    // Makes the window active (none: no active window) and reports the activation.
    void activate(std::optional<WindowId> window);
    // Changes the title and reports it to the window's observers.
    void setTitle(WindowId window, std::optional<std::string> title);
    // The on-screen list, front to back; a listed window's frame is its bounds.
    void setOnScreenWindows(std::vector<WindowInfo> windows);
    void setScreens(std::vector<Screen> screens);
    // Runs `hook` once, on the reading thread, when the on-screen list is next read, before it is returned:
    // a test can act while a capture chooses what to read.
    void beforeNextListRead(std::function<void()> hook);

    void holdTitleReads();
    // Waits until a read is held; false after a few seconds without one.
    bool waitForHeldRead();
    void releaseTitleReads();

    std::size_t titleReads() const;
    std::size_t activationObservers() const;
    std::size_t windowObservers(WindowId window) const;

    std::optional<FrontWindow> frontWindow() override;
    std::optional<std::string> windowTitle(WindowId window) override;
    std::optional<Rect> windowFrame(WindowId window) override;
    std::vector<WindowInfo> onScreenWindows() override;
    std::vector<Screen> screens() override;
    Subscription observeActivation(std::function<void()> changed) override;
    Subscription observeWindow(WindowId window, std::function<void()> changed) override;

private:
    struct Window {
        FrontWindow front;
        std::optional<std::string> title;
    };
    struct Observer {
        std::optional<WindowId> window; // none: activations
        std::function<void()> changed;
    };

    void notify(std::optional<WindowId> window);

    mutable std::mutex m_mutex;
    std::condition_variable m_heldChanged;
    std::map<WindowId, Window> m_windows;
    std::optional<WindowId> m_active;
    std::vector<WindowInfo> m_onScreen;
    std::vector<Screen> m_screens;
    std::map<int, Observer> m_observers;
    int m_nextObserver = 1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_holding = false;
    std::size_t m_held = 0;
    std::size_t m_titleReads = 0;
    std::function<void()> m_beforeListRead;
};

} // namespace quillmere::test
