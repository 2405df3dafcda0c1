#pragma once

#include "app/shell/Shell.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <string>

namespace quillmere {

// Makes the application's windows by scene id, one factory per id; a window that exists is brought
// to the front instead. Until a window's factory is registered its route only logs.
class WindowRouter final : public Shell {
public:
    using Factory = std::function<QWidget*()>;

    // The window the factory makes is shown by the router and deleted when it closes.
    void registerScene(const std::string& sceneId, Factory factory);

    void openWindow(std::string_view sceneId) override;
    void dismissWindow(std::string_view sceneId) override;
    void activate() override;
    InUseAnswer askDataFolderInUse(const std::string& message, const std::string& informativeText) override;
    void tell(const std::string& message, const std::string& informativeText) override;

private:
    std::map<std::string, Factory, std::less<>> m_factories;
    std::map<std::string, QPointer<QWidget>, std::less<>> m_windows;
};

} // namespace quillmere
