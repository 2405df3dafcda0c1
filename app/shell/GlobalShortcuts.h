#pragma once

#include "core/settings/Hotkey.h"

#include <functional>
#include <optional>
#include <string_view>

namespace quillmere {

// The desktop's global shortcuts by name ("markMoment", …): a handler per name, run on the main
// thread when its shortcut is pressed, and the shortcut each name holds now, in the form the settings
// store it. The application keeps them in step with the settings.
class GlobalShortcuts {
public:
    // What became of a shortcut that was set.
    enum class Registration {
        registered,
        cleared,     // no shortcut asked for
        taken,       // another program holds the key with these modifiers
        unknownKey,  // no key of this keyboard has the stored key code
        unavailable, // the desktop offers no global shortcuts (no X display)
    };

    virtual ~GlobalShortcuts() = default;

    virtual void setHandler(std::string_view name, std::function<void()> pressed) = 0;
    // The shortcut the name holds, whether or not its registration succeeded.
    virtual std::optional<Hotkey> shortcut(std::string_view name) const = 0;
    // Registers the shortcut for the name in place of its earlier one; none clears it.
    virtual Registration setShortcut(std::string_view name, std::optional<Hotkey> shortcut) = 0;
};

} // namespace quillmere
