// Records from a sound source and throws the sound away, as a call client holding the microphone
// would, until it is killed. Prints "ready" once the stream is open.
//   fake-call [--corked] [--source NAME]
//   --corked   open the stream paused, so it records nothing; SIGUSR1 resumes or pauses it again
//   --source   record from this source instead of the default one (e.g. "@DEFAULT_MONITOR@")

#include <pulse/pulseaudio.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

struct Options {
    bool corked = false;
    const char* source = nullptr;
};

Options options;
pa_mainloop* loop = nullptr;
pa_stream* recording = nullptr;

void quit(const char* what, pa_context* context)
{
    std::fprintf(stderr, "fake-call: %s: %s\n", what, pa_strerror(pa_context_errno(context)));
    pa_mainloop_quit(loop, 1);
}

void onRead(pa_stream* stream, size_t, void*)
{
    const void* data = nullptr;
    size_t size = 0;
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &size) == 0 && size > 0)
        pa_stream_drop(stream);
}

void onStreamState(pa_stream* stream, void*)
{
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        std::printf("ready\n");
        std::fflush(stdout);
        break;
    case PA_STREAM_FAILED:
        quit("stream failed", pa_stream_get_context(stream));
        break;
    default:
        break;
    }
}

void onContextState(pa_context* context, void*)
{
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        const pa_sample_spec format{PA_SAMPLE_S16LE, 16000, 1};
        pa_stream* stream = pa_stream_new(context, "call", &format, nullptr);
        recording = stream;
        if (!stream) {
            quit("cannot create a stream", context);
            return;
        }
        pa_stream_set_state_callback(stream, onStreamState, nullptr);
        pa_stream_set_read_callback(stream, onRead, nullptr);
        const auto flags = options.corked ? PA_STREAM_START_CORKED : PA_STREAM_NOFLAGS;
        if (pa_stream_connect_record(stream, options.source, nullptr, flags) < 0)
            quit("cannot record", context);
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        quit("connection lost", context);
        break;
    default:
        break;
    }
}

void onToggle(pa_mainloop_api*, pa_signal_event*, int, void*)
{
    if (recording && pa_stream_get_state(recording) == PA_STREAM_READY) {
        options.corked = !options.corked;
        if (pa_operation* operation = pa_stream_cork(recording, options.corked, nullptr, nullptr))
            pa_operation_unref(operation);
    }
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--corked") == 0) {
            options.corked = true;
        } else if (std::strcmp(argv[i], "--source") == 0 && i + 1 < argc) {
            options.source = argv[++i];
        } else {
            std::fprintf(stderr, "usage: fake-call [--corked] [--source NAME]\n");
            return 2;
        }
    }
    loop = pa_mainloop_new();
    pa_signal_init(pa_mainloop_get_api(loop));
    pa_signal_new(SIGUSR1, onToggle, nullptr);
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "fake-call");
    pa_context_set_state_callback(context, onContextState, nullptr);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        std::fprintf(stderr, "fake-call: cannot connect: %s\n", pa_strerror(pa_context_errno(context)));
        return 1;
    }
    int result = 0;
    pa_mainloop_run(loop, &result);
    if (recording)
        pa_stream_unref(recording);
    pa_signal_done();
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return result;
}
