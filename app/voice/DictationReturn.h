#pragma once

#include "core/platform/WindowSystem.h"

#include <optional>

namespace quillmere {

// Where a finished note dictation leaves the user: the application to return to is the window that
// was active before, none when it was this application.
struct DictationReturn {
    enum class Kind {
        stay,       // nothing happens to the windows
        closeNote,  // a note opened for the dictation: closed (saved) when text went in, then back
        backToCall, // the notes of a running meeting: saved, then back
    };

    Kind kind = Kind::stay;
    std::optional<WindowSystem::WindowId> app;

    static DictationReturn stay() { return {}; }
    static DictationReturn closeNote(std::optional<WindowSystem::WindowId> app) { return {Kind::closeNote, app}; }
    static DictationReturn backToCall(std::optional<WindowSystem::WindowId> app) { return {Kind::backToCall, app}; }
};

} // namespace quillmere
