#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace quillmere {

// Blocks of 16 kHz mono samples from a recording to one reader, buffered without limit, in order.
class AudioBlockStream {
public:
    void push(std::vector<float> block);
    // No block follows; the reader gets what is buffered, then the end. Idempotent.
    void finish();
    // The next block, waiting for it; nothing at the end of the stream or once `stop` is requested.
    std::optional<std::vector<float>> next(std::stop_token stop);
    // The next block if one is buffered, without waiting.
    std::optional<std::vector<float>> tryNext();
    bool isFinished() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::deque<std::vector<float>> m_blocks;
    bool m_finished = false;
};

} // namespace quillmere
