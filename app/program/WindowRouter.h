#pragma once

#include "app/shell/Shell.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace quillmere {

// Makes the application's windows by scene id, one factory per id; a window that exists is brought
// to the front instead. Until a window's factory is registered its route only logs.
class WindowRouter final : public Shell {
public:
    WindowRouter() = default;
    // Deletes the hidden windows it keeps.
    ~WindowRouter() override;

    using Factory = std::function<QWidget*()>;
    // What closing a scene's window does.
    enum class Closing {
        deletes,
        // Hides the window, and the next open shows that window again: for a window that costs more to
        // make and show for the first time than to show again.
        hides,
    };

    // The window the factory makes is shown by the router; closing it deletes or hides it.
    void registerScene(const std::string& sceneId, Factory factory, Closing closing = Closing::deletes);

    // Scenes with one window per key (a clip's window per clip id).
    using KeyedFactory = std::function<QWidget*(std::int64_t)>;
    void registerKeyedScene(const std::string& sceneId, KeyedFactory factory);
    // Brings the window of that key forward, or makes one; false when the scene has no factory.
    bool openWindow(std::string_view sceneId, std::int64_t key) override;
    // The open window of that key, if any.
    QWidget* window(std::string_view sceneId, std::int64_t key) const;

    void openWindow(std::string_view sceneId) override;
    void dismissWindow(std::string_view sceneId) override;
    void activate() override;
    InUseAnswer askDataFolderInUse(const std::string& message, const std::string& informativeText) override;
    void tell(const std::string& message, const std::string& informativeText) override;

private:
    std::map<std::string, std::pair<Factory, Closing>, std::less<>> m_factories;
    std::map<std::string, QPointer<QWidget>, std::less<>> m_windows;
    std::map<std::string, KeyedFactory, std::less<>> m_keyedFactories;
    std::map<std::pair<std::string, std::int64_t>, QPointer<QWidget>> m_keyedWindows;
};

} // namespace quillmere
