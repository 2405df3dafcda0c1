#pragma once

#include "app/shell/GlobalShortcuts.h"
#include "core/base/MainLoop.h"

#include <map>
#include <memory>
#include <string>

namespace quillmere {

class X11HotkeyGrabber;

// The global shortcuts as key grabs on the X display: the stored key code and modifier mask become a
// keysym and X modifiers (ShortcutKeys). Without a display every shortcut is unavailable.
class X11GlobalShortcuts final : public GlobalShortcuts {
public:
    explicit X11GlobalShortcuts(MainLoop& mainLoop);
    ~X11GlobalShortcuts() override;

    void setHandler(std::string_view name, std::function<void()> pressed) override;
    std::optional<Hotkey> shortcut(std::string_view name) const override;
    Registration setShortcut(std::string_view name, std::optional<Hotkey> shortcut) override;

private:
    struct Entry {
        int id = 0;
        std::function<void()> pressed;
        std::optional<Hotkey> shortcut;
    };

    Entry& entry(std::string_view name);
    void pressed(int id);

    std::map<std::string, Entry, std::less<>> m_entries;
    const std::shared_ptr<int> m_alive = std::make_shared<int>();
    std::unique_ptr<X11HotkeyGrabber> m_grabber; // null without a display
};

} // namespace quillmere
