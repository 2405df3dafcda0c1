#pragma once

namespace quillmere::ProgramQuit {

// Ends the application's event loop, and the loop of a modal alert inside it, for a quit the program
// asked for. QCoreApplication::quit() first sends every window a close event and lets one that refuses
// it (a note window whose text cannot be stored) cancel the quit; no window is asked here, so none can
// hold the quit up. The program closes its windows once the loop has ended.
void endEventLoop();

} // namespace quillmere::ProgramQuit
