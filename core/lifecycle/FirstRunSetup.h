#pragma once

#include "core/platform/Preferences.h"

#include <string_view>

// Whether the welcome window still has to be gone through; while it has, no recording service runs.
// The state lives in the application's preferences, outside the data folder, so moving the folder
// does not repeat it.
namespace quillmere::FirstRunSetup {

// Holds "pending" or "complete"; any other text counts as complete.
inline constexpr std::string_view defaultsKey = "firstRunSetupState";

// The stored state; on the first start, with nothing stored, stores "complete" when a settings file
// already exists (an earlier user is not sent through the setup) and "pending" otherwise.
bool isPending(bool settingsFileExists, Preferences& defaults);
// Stores "complete".
void complete(Preferences& defaults);

} // namespace quillmere::FirstRunSetup
