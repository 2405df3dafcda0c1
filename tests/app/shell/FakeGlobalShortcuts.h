#pragma once

#include "app/shell/GlobalShortcuts.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillmere::test {

// Global shortcuts in memory: records every registration, refuses the keys another program is said
// to hold, and presses a name's shortcut on request.
class FakeGlobalShortcuts final : public GlobalShortcuts {
public:
    void setHandler(std::string_view name, std::function<void()> pressed) override
    {
        m_handlers[std::string(name)] = std::move(pressed);
    }

    std::optional<Hotkey> shortcut(std::string_view name) const override
    {
        const auto found = m_shortcuts.find(std::string(name));
        return found == m_shortcuts.end() ? std::nullopt : found->second;
    }

    Registration setShortcut(std::string_view name, std::optional<Hotkey> shortcut) override
    {
        registrations.push_back(std::string(name));
        m_shortcuts[std::string(name)] = shortcut;
        if (!shortcut)
            return Registration::cleared;
        for (const Hotkey& each : takenByOthers) {
            if (each == *shortcut)
                return Registration::taken;
        }
        return Registration::registered;
    }

    // Runs the handler of the name, as a key press does; false when it has no shortcut.
    bool press(const std::string& name)
    {
        const auto handler = m_handlers.find(name);
        if (!shortcut(name) || handler == m_handlers.end())
            return false;
        handler->second();
        return true;
    }

    std::vector<Hotkey> takenByOthers;
    std::vector<std::string> registrations; // the names, in the order they were set

private:
    std::map<std::string, std::function<void()>> m_handlers;
    std::map<std::string, std::optional<Hotkey>> m_shortcuts;
};

} // namespace quillmere::test
