#pragma once

#include "core/platform/AccessibilitySwitch.h"

#include <chrono>
#include <thread>

namespace quillmere {

// The session's accessibility, switched on for as long as this object lives, as an assistive tool does:
// browsers join the accessibility bus and give their page addresses only when it was on as they started.
// It is switched on in the background (the maker does not wait for the session bus); the destructor waits
// for that, then switches it off again unless a screen reader has come to need it. That this program
// switched it on is recorded in the state folder, so that one left on by a run that ended abruptly is
// switched off by the next (see AccessibilitySwitch). Made by the copy of the program that holds its data
// folder, before any window, so that the Permissions pane reads the session as recording will find it.
class SessionAccessibility {
public:
    // How long each question to the session bus may take.
    static constexpr std::chrono::milliseconds timeout{2000};

    SessionAccessibility();
    ~SessionAccessibility();
    SessionAccessibility(const SessionAccessibility&) = delete;
    SessionAccessibility& operator=(const SessionAccessibility&) = delete;

    // Switches accessibility off as the destructor does, from the state folder's record alone: for an end
    // of the process that skips the destructors.
    static void switchBackRecorded();

private:
    AccessibilitySwitch m_switch;
    std::jthread m_switching;
};

} // namespace quillmere
