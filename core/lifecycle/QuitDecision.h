#pragma once

namespace quillmere {

// What a request to quit does: end the process, or only close the windows and stay in the tray.
enum class QuitDecision { terminate, hide };

// Only the application's own Quit command and a quit request from outside (the session ending, or
// another copy asking this one to stop) end the process.
QuitDecision classifyQuit(bool fromQuitCommand, bool fromQuitRequest);

} // namespace quillmere
