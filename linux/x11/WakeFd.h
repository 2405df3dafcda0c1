#pragma once

namespace quillmere {

// A non-blocking eventfd that a poll loop watches beside its X connection, so another thread can wake
// it; throws std::system_error when none can be made.
int openWakeFd();

} // namespace quillmere
