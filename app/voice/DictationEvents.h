#pragma once

#include "core/base/MainLoop.h"
#include "core/voice/LiveTranscript.h"
#include "core/voice/TranscriberPhase.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace quillmere {

// A transcript in the locale of the transcription that produced it.
struct DictationUpdate {
    std::string locale;
    LiveTranscript transcript;
};

using DictationEvent = std::variant<DictationUpdate, TranscriberPhase>;

// The events of one dictation, from the transcriber's threads to one consumer on the main thread, in
// order and without limit. Once ended, nothing more reaches the consumer, and what it holds is let go.
class DictationEvents : public std::enable_shared_from_this<DictationEvents> {
public:
    using Consumer = std::function<void(const DictationEvent& event)>;

    // `loop` must outlive the stream's posted events.
    static std::shared_ptr<DictationEvents> create(MainLoop& loop, Consumer consumer);

    // Any thread.
    void yield(DictationEvent event);
    // Main thread.
    void end();
    bool hasEnded() const { return m_ended; }

private:
    DictationEvents(MainLoop& loop, Consumer consumer);

    MainLoop& m_loop;
    Consumer m_consumer; // main thread only
    bool m_ended = false;
};

} // namespace quillmere
