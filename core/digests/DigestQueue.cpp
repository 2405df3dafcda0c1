#include "core/digests/DigestQueue.h"

#include "core/base/Log.h"
#include "core/llm/LLMCancelled.h"

#include <algorithm>
#include <exception>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <memory>
#include <utility>

namespace quillmere {

template <typename Digest>
DigestQueue<Digest>::DigestQueue(Generate generate, OnState onState)
    : m_generate(std::move(generate))
    , m_onState(std::move(onState))
{
}

template <typename Digest>
DigestQueue<Digest>::~DigestQueue()
{
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
    // A stopped worker leaves the ids behind the cancelled one queued with their waiters.
    std::map<std::int64_t, std::vector<Completion>> waiters;
    {
        std::lock_guard lock(m_mutex);
        waiters.swap(m_waiters);
    }
    const Outcome cancelled = Outcome::failed(LLMCancelled().what());
    for (const auto& [id, completions] : waiters)
        for (const Completion& done : completions)
            done(cancelled);
}

template <typename Digest>
std::optional<DigestActivity> DigestQueue<Digest>::activity(std::int64_t id) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_activities.find(id);
    if (found == m_activities.end())
        return std::nullopt;
    return found->second;
}

template <typename Digest>
std::map<std::int64_t, DigestActivity> DigestQueue<Digest>::allActivities() const
{
    std::lock_guard lock(m_mutex);
    return m_activities;
}

template <typename Digest>
std::vector<std::int64_t> DigestQueue<Digest>::queued() const
{
    std::lock_guard lock(m_mutex);
    return {m_queue.begin(), m_queue.end()};
}

template <typename Digest>
std::optional<std::int64_t> DigestQueue<Digest>::running() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

template <typename Digest>
bool DigestQueue<Digest>::isWorking() const
{
    std::lock_guard lock(m_mutex);
    return m_working;
}

template <typename Digest>
void DigestQueue<Digest>::enqueue(std::int64_t id)
{
    std::lock_guard lock(m_mutex);
    accept(id);
}

template <typename Digest>
void DigestQueue<Digest>::enqueue(std::int64_t id, Completion done)
{
    // Accepting and registering under one hold of the lock: the run that serves the waiter cannot
    // finish in between.
    std::lock_guard lock(m_mutex);
    accept(id);
    m_waiters[id].push_back(std::move(done));
}

template <typename Digest>
typename DigestQueue<Digest>::Outcome DigestQueue<Digest>::enqueueAndWait(std::int64_t id, std::stop_token stop)
{
    // Shared with the completion, which may arrive after a stopped caller has left.
    struct Waiting {
        std::mutex mutex;
        std::condition_variable_any arrived;
        std::optional<Outcome> outcome;
    };
    auto waiting = std::make_shared<Waiting>();
    enqueue(id, [waiting](const Outcome& result) {
        {
            std::lock_guard lock(waiting->mutex);
            waiting->outcome = result;
        }
        waiting->arrived.notify_all();
    });
    std::unique_lock lock(waiting->mutex);
    if (!waiting->arrived.wait(lock, stop, [&] { return waiting->outcome.has_value(); }))
        return Outcome::failed(LLMCancelled().what());
    return *waiting->outcome;
}

template <typename Digest>
void DigestQueue<Digest>::accept(std::int64_t id)
{
    if (m_running == id || std::find(m_queue.begin(), m_queue.end(), id) != m_queue.end())
        return;
    m_queue.push_back(id);
    change(id, DigestActivity::queued());
    if (m_working)
        return;
    // The previous worker cleared m_working as its last step under the lock and touches nothing
    // after it, so joining it here cannot wait for the lock we hold.
    if (m_worker.joinable())
        m_worker.join();
    m_working = true;
    m_worker = std::jthread([this](std::stop_token stop) { work(std::move(stop)); });
}

template <typename Digest>
void DigestQueue<Digest>::work(std::stop_token stop)
{
    for (;;) {
        std::int64_t id = 0;
        {
            std::lock_guard lock(m_mutex);
            // The test for an empty queue and the end of the worker are one step under the lock, so
            // an id accepted later finds either this worker taking it or none.
            if (m_queue.empty() || stop.stop_requested()) {
                m_working = false;
                return;
            }
            id = m_queue.front();
            m_queue.pop_front();
            m_running = id;
            change(id, DigestActivity::generating());
        }
        bool cancelled = false;
        const Outcome outcome = run(id, stop, cancelled);
        std::vector<Completion> waiters;
        {
            std::lock_guard lock(m_mutex);
            m_running.reset();
            // A cancelled run is neither stored nor failed: the service is going away.
            if (!cancelled)
                change(id, outcome.isStored() ? std::nullopt
                                              : std::optional<DigestActivity>(DigestActivity::failed(outcome.message())));
            if (const auto found = m_waiters.find(id); found != m_waiters.end()) {
                waiters = std::move(found->second);
                m_waiters.erase(found);
            }
        }
        for (const Completion& done : waiters)
            done(outcome);
    }
}

template <typename Digest>
typename DigestQueue<Digest>::Outcome DigestQueue<Digest>::run(std::int64_t id, const std::stop_token& stop,
                                                                bool& cancelled)
{
    try {
        return m_generate(id, stop);
    } catch (const LLMCancelled& error) {
        cancelled = true;
        return Outcome::failed(error.what());
    } catch (const std::exception& error) {
        // A run ends in an outcome; this one did not, so its failure goes to the log as well.
        Log::failure("digest", error);
        return Outcome::failed(error.what());
    }
}

template <typename Digest>
void DigestQueue<Digest>::change(std::int64_t id, const std::optional<DigestActivity>& activity)
{
    if (activity)
        m_activities.insert_or_assign(id, *activity);
    else
        m_activities.erase(id);
    if (m_onState)
        m_onState(id, activity);
}

template class DigestQueue<MeetingDigest>;
template class DigestQueue<PageDigest>;

} // namespace quillmere
