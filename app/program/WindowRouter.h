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
    using Factory = std::function<QWidget*()>;

    // The window the factory makes is shown by the router and deleted when it closes.
    void registerScene(const std::string& sceneId, Factory factory);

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
    std::map<std::string, Factory, std::less<>> m_factories;
    std::map<std::string, QPointer<QWidget>, std::less<>> m_windows;
    std::map<std::string, KeyedFactory, std::less<>> m_keyedFactories;
    std::map<std::pair<std::string, std::int64_t>, QPointer<QWidget>> m_keyedWindows;
};

} // namespace quillmere
