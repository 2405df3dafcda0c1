#include "tests/support/UnqueuedTime.h"

#include <fstream>

namespace quillmere::test {

std::chrono::nanoseconds unqueuedTime()
{
    // The fields: time on a core, time waiting in the run queue, slices run; all since the thread began.
    std::ifstream schedstat("/proc/thread-self/schedstat");
    long long onCore = 0;
    long long queued = 0;
    schedstat >> onCore >> queued;
    return std::chrono::steady_clock::now().time_since_epoch() - std::chrono::nanoseconds(queued);
}

} // namespace quillmere::test
