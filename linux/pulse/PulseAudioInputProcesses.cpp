#include "linux/pulse/PulseAudioInputProcesses.h"

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <optional>

namespace quillmere {

namespace {

constexpr pa_usec_t reconnectDelay = 5 * PA_USEC_PER_SEC;

void release(pa_operation* operation)
{
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

// Everything but the snapshot lives on the sound-server thread: the callbacks run there with the
// threaded main loop's lock held, and the constructor and destructor touch it only while they
// hold that lock or the loop is stopped.
class PulseAudioInputProcesses::Connection {
public:
    explicit Connection(BundleIdResolver resolveBundleId);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    std::vector<AudioProcess> snapshot() const;

private:
    struct Stream {
        std::uint32_t client = PA_INVALID_INDEX;
        std::uint32_t source = PA_INVALID_INDEX;  // none yet while a new stream starts
        bool corked = true;
        AudioStreamOwner ownProperties;
        std::optional<AudioStreamOwner> resolvedOwner;  // the owner `bundleId` belongs to
        std::string bundleId;
    };

    void connect();
    void disconnect();
    void scheduleReconnect();
    void onStateChanged(pa_context* context);
    void onEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index);
    void onSource(pa_context* context, const pa_source_info& info);
    void onClient(pa_context* context, const pa_client_info& info);
    void onStream(pa_context* context, const pa_source_output_info& info);
    void requestSource(std::uint32_t index);
    void requestClient(std::uint32_t index);
    void requestStream(std::uint32_t index);
    std::string resolve(const AudioStreamOwner& owner) const;
    void publish();

    const BundleIdResolver m_resolveBundleId;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_mainloop_api* m_api = nullptr;
    pa_context* m_context = nullptr;
    pa_time_event* m_reconnect = nullptr;

    std::map<std::uint32_t, bool> m_sourceIsMonitor;
    std::map<std::uint32_t, AudioStreamOwner> m_clients;
    std::map<std::uint32_t, Stream> m_streams;

    mutable std::mutex m_mutex;
    std::vector<AudioProcess> m_snapshot;
};

PulseAudioInputProcesses::Connection::Connection(BundleIdResolver resolveBundleId)
    : m_resolveBundleId(std::move(resolveBundleId))
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return;
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        return;
    }
    m_api = pa_threaded_mainloop_get_api(m_loop);
    pa_threaded_mainloop_lock(m_loop);
    connect();
    pa_threaded_mainloop_unlock(m_loop);
}

PulseAudioInputProcesses::Connection::~Connection()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_stop(m_loop);
    disconnect();
    if (m_reconnect)
        m_api->time_free(m_reconnect);
    pa_threaded_mainloop_free(m_loop);
}

std::vector<AudioProcess> PulseAudioInputProcesses::Connection::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_snapshot;
}

void PulseAudioInputProcesses::Connection::connect()
{
    disconnect();
    m_context = pa_context_new(m_api, "Quillmere");
    if (!m_context) {
        scheduleReconnect();
        return;
    }
    pa_context_set_state_callback(
        m_context, [](pa_context* context, void* self) { static_cast<Connection*>(self)->onStateChanged(context); },
        this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        scheduleReconnect();
}

void PulseAudioInputProcesses::Connection::disconnect()
{
    if (!m_context)
        return;
    // Quiet first: disconnecting reports its state change synchronously.
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void PulseAudioInputProcesses::Connection::scheduleReconnect()
{
    if (m_reconnect)
        return;
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when), reconnectDelay);
    m_reconnect = m_api->time_new(
        m_api, &when,
        [](pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self) {
            auto* connection = static_cast<Connection*>(self);
            api->time_free(event);
            connection->m_reconnect = nullptr;
            connection->connect();
        },
        this);
}

void PulseAudioInputProcesses::Connection::onStateChanged(pa_context* context)
{
    if (context != m_context)
        return;
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        pa_context_set_subscribe_callback(
            context,
            [](pa_context* context, pa_subscription_event_type_t type, std::uint32_t index, void* self) {
                static_cast<Connection*>(self)->onEvent(context, type, index);
            },
            this);
        // Subscribed before listing, so nothing that changes in between is missed.
        release(pa_context_subscribe(
            context,
            static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_CLIENT
                                                | PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT),
            nullptr, nullptr));
        requestSource(PA_INVALID_INDEX);
        requestClient(PA_INVALID_INDEX);
        requestStream(PA_INVALID_INDEX);
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        m_sourceIsMonitor.clear();
        m_clients.clear();
        m_streams.clear();
        publish();
        scheduleReconnect();
        break;
    default:
        break;
    }
}

void PulseAudioInputProcesses::Connection::onEvent(pa_context* context, pa_subscription_event_type_t type,
                                                   std::uint32_t index)
{
    if (context != m_context)
        return;
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    if ((type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_REMOVE) {
        if (facility == PA_SUBSCRIPTION_EVENT_SOURCE)
            requestSource(index);
        else if (facility == PA_SUBSCRIPTION_EVENT_CLIENT)
            requestClient(index);
        else if (facility == PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT)
            requestStream(index);
        return;
    }
    if (facility == PA_SUBSCRIPTION_EVENT_SOURCE)
        m_sourceIsMonitor.erase(index);
    else if (facility == PA_SUBSCRIPTION_EVENT_CLIENT)
        m_clients.erase(index);
    else if (facility == PA_SUBSCRIPTION_EVENT_SOURCE_OUTPUT)
        m_streams.erase(index);
    publish();
}

// Each request asks for one object by its index, or for all of them with PA_INVALID_INDEX.
// A reply for an object already gone ends with an error and changes nothing.
void PulseAudioInputProcesses::Connection::requestSource(std::uint32_t index)
{
    const auto reply = [](pa_context* context, const pa_source_info* info, int last, void* self) {
        if (!last && info)
            static_cast<Connection*>(self)->onSource(context, *info);
    };
    release(index == PA_INVALID_INDEX ? pa_context_get_source_info_list(m_context, reply, this)
                                      : pa_context_get_source_info_by_index(m_context, index, reply, this));
}

void PulseAudioInputProcesses::Connection::requestClient(std::uint32_t index)
{
    const auto reply = [](pa_context* context, const pa_client_info* info, int last, void* self) {
        if (!last && info)
            static_cast<Connection*>(self)->onClient(context, *info);
    };
    release(index == PA_INVALID_INDEX ? pa_context_get_client_info_list(m_context, reply, this)
                                      : pa_context_get_client_info(m_context, index, reply, this));
}

void PulseAudioInputProcesses::Connection::requestStream(std::uint32_t index)
{
    const auto reply = [](pa_context* context, const pa_source_output_info* info, int last, void* self) {
        if (!last && info)
            static_cast<Connection*>(self)->onStream(context, *info);
    };
    release(index == PA_INVALID_INDEX ? pa_context_get_source_output_info_list(m_context, reply, this)
                                      : pa_context_get_source_output_info(m_context, index, reply, this));
}

void PulseAudioInputProcesses::Connection::onSource(pa_context* context, const pa_source_info& info)
{
    if (context != m_context)
        return;
    m_sourceIsMonitor[info.index] = info.monitor_of_sink != PA_INVALID_INDEX;
    publish();
}

void PulseAudioInputProcesses::Connection::onClient(pa_context* context, const pa_client_info& info)
{
    if (context != m_context)
        return;
    m_clients[info.index] = AudioStreamOwner::fromProperties(info.proplist);
    publish();
}

void PulseAudioInputProcesses::Connection::onStream(pa_context* context, const pa_source_output_info& info)
{
    if (context != m_context)
        return;
    Stream& stream = m_streams[info.index];
    stream.client = info.client;
    stream.source = info.source;
    stream.corked = info.corked != 0;
    stream.ownProperties = AudioStreamOwner::fromProperties(info.proplist);
    publish();
}

std::string PulseAudioInputProcesses::Connection::resolve(const AudioStreamOwner& owner) const
{
    try {
        return m_resolveBundleId(owner);
    } catch (const std::exception&) {
        return {};
    }
}

// Rebuilds the snapshot that samples read; owners are resolved again only when they changed.
void PulseAudioInputProcesses::Connection::publish()
{
    std::vector<AudioProcess> processes;
    processes.reserve(m_streams.size());
    for (auto& [index, stream] : m_streams) {
        AudioStreamOwner owner = stream.ownProperties;
        if (const auto client = m_clients.find(stream.client); client != m_clients.end())
            owner = owner.completedBy(client->second);
        if (stream.resolvedOwner != owner) {
            stream.bundleId = resolve(owner);
            stream.resolvedOwner = std::move(owner);
        }
        const auto source = m_sourceIsMonitor.find(stream.source);
        const bool fromMicrophone = source != m_sourceIsMonitor.end() && !source->second;
        processes.push_back({stream.bundleId, fromMicrophone && !stream.corked});
    }
    std::lock_guard lock(m_mutex);
    m_snapshot = std::move(processes);
}

PulseAudioInputProcesses::PulseAudioInputProcesses(BundleIdResolver resolveBundleId)
    : m_connection(std::make_unique<Connection>(std::move(resolveBundleId)))
{
}

PulseAudioInputProcesses::~PulseAudioInputProcesses() = default;

std::vector<AudioProcess> PulseAudioInputProcesses::processes() const
{
    return m_connection->snapshot();
}

} // namespace quillmere
