#pragma once

#include <chrono>

namespace quillmere::test {

// A clock of the calling thread that stands still while the thread waits for a core: the steady clock
// less the time the kernel kept the thread in its run queue (/proc/thread-self/schedstat). Between two
// readings on one thread it measures what the thread did and what it waited for itself, which a busy
// machine does not stretch the way it stretches the steady clock.
std::chrono::nanoseconds unqueuedTime();

} // namespace quillmere::test
