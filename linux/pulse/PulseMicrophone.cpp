#include "linux/pulse/PulseMicrophone.h"

#include <pulse/pulseaudio.h>

namespace quillmere::PulseMicrophone {

namespace {

struct Question {
    bool answered = false;
    bool found = false;
};

void onSource(pa_context*, const pa_source_info* info, int last, void* data)
{
    auto* question = static_cast<Question*>(data);
    if (last != 0) {
        question->answered = true;
    } else if (info && info->monitor_of_sink == PA_INVALID_INDEX) {
        question->found = true;
        question->answered = true;
    }
}

void onState(pa_context* context, void* data)
{
    auto* question = static_cast<Question*>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        if (pa_operation* listing = pa_context_get_source_info_list(context, onSource, question))
            pa_operation_unref(listing);
        else
            question->answered = true;
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        question->answered = true;
        break;
    default:
        break;
    }
}

} // namespace

bool isReachable(std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop)
        return false;
    Question question;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Quillmere");
    if (context) {
        pa_context_set_state_callback(context, onState, &question);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            question.answered = true;
        while (!question.answered) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            if (left.count() <= 0 || pa_mainloop_prepare(loop, static_cast<int>(left.count())) < 0
                || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
                break;
        }
        // Quiet first: disconnecting reports its state change synchronously.
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(loop);
    return question.found;
}

} // namespace quillmere::PulseMicrophone
