#pragma once

#include "core/platform/WindowSystem.h"

#include <memory>
#include <optional>

namespace quillmere {

class DictationEditor;

// A note window or a meeting-notes window, as far as a note dictation in its editor goes. Main thread only.
class DictationWindow {
public:
    enum class Kind { note, meetingNotes };

    virtual ~DictationWindow() = default;

    virtual Kind kind() const = 0;
    virtual bool isVisible() const = 0;
    virtual std::shared_ptr<DictationEditor> editor() = 0;

    // Note windows: the title and the body, live dictation text left out, hold only white space.
    virtual bool isBlank() const = 0;
    // Note windows: the window of the application that was in front when this one opened, if another.
    virtual std::optional<WindowSystem::WindowId> previousApp() const = 0;
    // Note windows: closes the window, saving its note.
    virtual void close() = 0;

    // Meeting-notes windows: the window to return to when this one is done with.
    virtual void setReturnApp(std::optional<WindowSystem::WindowId> app) = 0;
    // Meeting-notes windows: saves the title and the notes now.
    virtual void flush() = 0;
};

// The registries that open note windows for a spoken note.
class DictationWindows {
public:
    virtual ~DictationWindows() = default;

    // A new, empty note window with its body focused; it remembers the application that was in front.
    virtual std::shared_ptr<DictationWindow> openNewNote() = 0;
    // The meeting's notes window brought to the front with the application activated; null when the
    // meeting cannot be loaded.
    virtual std::shared_ptr<DictationWindow> openMeetingNotes(std::int64_t meetingId) = 0;
};

} // namespace quillmere
