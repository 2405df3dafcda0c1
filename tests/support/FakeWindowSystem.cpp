#include "tests/support/FakeWindowSystem.h"

#include "tests/support/Polling.h"

#include <chrono>
#include <utility>
#include <vector>

namespace quillmere::test {

void FakeWindowSystem::addWindow(WindowId window, std::int32_t pid, std::optional<AppIdentity> app,
                                 std::optional<std::string> title)
{
    std::lock_guard lock(m_mutex);
    m_windows[window] = Window{FrontWindow{window, pid, std::move(app)}, std::move(title)};
}

void FakeWindowSystem::activate(std::optional<WindowId> window)
{
    {
        std::lock_guard lock(m_mutex);
        m_active = window;
    }
    notify(std::nullopt);
}

void FakeWindowSystem::setTitle(WindowId window, std::optional<std::string> title)
{
    {
        std::lock_guard lock(m_mutex);
        m_windows.at(window).title = std::move(title);
    }
    notify(window);
}

void FakeWindowSystem::setOnScreenWindows(std::vector<WindowInfo> windows)
{
    std::lock_guard lock(m_mutex);
    m_onScreen = std::move(windows);
}

void FakeWindowSystem::setScreens(std::vector<Screen> screens)
{
    std::lock_guard lock(m_mutex);
    m_screens = std::move(screens);
}

void FakeWindowSystem::holdTitleReads()
{
    std::lock_guard lock(m_mutex);
    m_holding = true;
}

bool FakeWindowSystem::waitForHeldRead()
{
    std::unique_lock lock(m_mutex);
    return m_heldChanged.wait_for(lock, patience, [this] { return m_held > 0; });
}

void FakeWindowSystem::releaseTitleReads()
{
    {
        std::lock_guard lock(m_mutex);
        m_holding = false;
    }
    m_heldChanged.notify_all();
}

std::size_t FakeWindowSystem::titleReads() const
{
    std::lock_guard lock(m_mutex);
    return m_titleReads;
}

std::size_t FakeWindowSystem::activationObservers() const
{
    std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (const auto& [id, observer] : m_observers)
        count += observer.window ? 0 : 1;
    return count;
}

std::size_t FakeWindowSystem::windowObservers(WindowId window) const
{
    std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (const auto& [id, observer] : m_observers)
        count += observer.window == window ? 1 : 0;
    return count;
}

std::optional<WindowSystem::FrontWindow> FakeWindowSystem::frontWindow()
{
    std::lock_guard lock(m_mutex);
    if (!m_active)
        return std::nullopt;
    return m_windows.at(*m_active).front;
}

std::optional<std::string> FakeWindowSystem::windowTitle(WindowId window)
{
    std::unique_lock lock(m_mutex);
    ++m_titleReads;
    ++m_held;
    m_heldChanged.notify_all();
    m_heldChanged.wait(lock, [this] { return !m_holding; });
    --m_held;
    const auto it = m_windows.find(window);
    return it == m_windows.end() ? std::nullopt : it->second.title;
}

std::optional<Rect> FakeWindowSystem::windowFrame(WindowId window)
{
    std::lock_guard lock(m_mutex);
    for (const WindowInfo& listed : m_onScreen)
        if (listed.id == window)
            return listed.bounds;
    return std::nullopt;
}

void FakeWindowSystem::beforeNextListRead(std::function<void()> hook)
{
    std::lock_guard lock(m_mutex);
    m_beforeListRead = std::move(hook);
}

std::vector<WindowInfo> FakeWindowSystem::onScreenWindows()
{
    std::function<void()> hook;
    {
        std::lock_guard lock(m_mutex);
        hook = std::exchange(m_beforeListRead, nullptr);
    }
    if (hook)
        hook();
    std::lock_guard lock(m_mutex);
    return m_onScreen;
}

std::vector<Screen> FakeWindowSystem::screens()
{
    std::lock_guard lock(m_mutex);
    return m_screens;
}

Subscription FakeWindowSystem::observeActivation(std::function<void()> changed)
{
    std::lock_guard lock(m_mutex);
    const int id = m_nextObserver++;
    m_observers[id] = Observer{std::nullopt, std::move(changed)};
    return Subscription([this, id, alive = std::weak_ptr(m_alive)] {
        if (alive.lock()) {
            std::lock_guard lock(m_mutex);
            m_observers.erase(id);
        }
    });
}

Subscription FakeWindowSystem::observeWindow(WindowId window, std::function<void()> changed)
{
    std::lock_guard lock(m_mutex);
    const int id = m_nextObserver++;
    m_observers[id] = Observer{window, std::move(changed)};
    return Subscription([this, id, alive = std::weak_ptr(m_alive)] {
        if (alive.lock()) {
            std::lock_guard lock(m_mutex);
            m_observers.erase(id);
        }
    });
}

void FakeWindowSystem::notify(std::optional<WindowId> window)
{
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [id, observer] : m_observers) {
            if (observer.window == window)
                calls.push_back(observer.changed);
        }
    }
    for (const auto& call : calls)
        call();
}

} // namespace quillmere::test
