#include "app/program/X11GlobalShortcuts.h"

#include "app/shell/ShortcutKeys.h"
#include "core/base/Log.h"
#include "linux/x11/X11HotkeyGrabber.h"

namespace quillmere {

namespace {

unsigned grabberModifiers(unsigned modifiers)
{
    unsigned result = 0;
    if (modifiers & ShortcutKeys::shift)
        result |= X11HotkeyGrabber::shift;
    if (modifiers & ShortcutKeys::control)
        result |= X11HotkeyGrabber::control;
    if (modifiers & ShortcutKeys::alt)
        result |= X11HotkeyGrabber::alt;
    if (modifiers & ShortcutKeys::super)
        result |= X11HotkeyGrabber::super;
    return result;
}

} // namespace

X11GlobalShortcuts::X11GlobalShortcuts(MainLoop& mainLoop)
{
    try {
        m_grabber = std::make_unique<X11HotkeyGrabber>(mainLoop, std::string(), [this, alive = std::weak_ptr<int>(m_alive)](int id) {
            // Presses still queued on the main loop when this goes are dropped.
            if (alive.lock())
                pressed(id);
        });
    } catch (const std::exception& error) {
        Log::failure("opening the display for global shortcuts", error);
    }
}

X11GlobalShortcuts::~X11GlobalShortcuts() = default;

X11GlobalShortcuts::Entry& X11GlobalShortcuts::entry(std::string_view name)
{
    auto found = m_entries.find(name);
    if (found == m_entries.end())
        found = m_entries.emplace(std::string(name), Entry{static_cast<int>(m_entries.size()) + 1, {}, {}}).first;
    return found->second;
}

void X11GlobalShortcuts::setHandler(std::string_view name, std::function<void()> pressed)
{
    entry(name).pressed = std::move(pressed);
}

std::optional<Hotkey> X11GlobalShortcuts::shortcut(std::string_view name) const
{
    const auto found = m_entries.find(name);
    return found == m_entries.end() ? std::nullopt : found->second.shortcut;
}

GlobalShortcuts::Registration X11GlobalShortcuts::setShortcut(std::string_view name, std::optional<Hotkey> shortcut)
{
    Entry& named = entry(name);
    named.shortcut = shortcut;
    if (!m_grabber)
        return Registration::unavailable;
    if (!shortcut) {
        m_grabber->release(named.id);
        return Registration::cleared;
    }
    const auto keysym = ShortcutKeys::keysym(shortcut->keyCode);
    if (!keysym) {
        m_grabber->release(named.id);
        return Registration::unknownKey;
    }
    switch (m_grabber->grab(named.id, *keysym, grabberModifiers(ShortcutKeys::modifiers(shortcut->modifiers)))) {
    case X11HotkeyGrabber::Grab::grabbed: return Registration::registered;
    case X11HotkeyGrabber::Grab::taken: return Registration::taken;
    case X11HotkeyGrabber::Grab::unknownKey: return Registration::unknownKey;
    }
    return Registration::unknownKey;
}

void X11GlobalShortcuts::pressed(int id)
{
    for (const auto& [name, each] : m_entries) {
        if (each.id == id && each.pressed) {
            // A copy: the handler may change the shortcuts.
            const auto handler = each.pressed;
            handler();
            return;
        }
    }
}

} // namespace quillmere
