#pragma once

#include "core/digests/DigestActivity.h"
#include "core/digests/DigestOutcome.h"
#include "core/digests/MeetingDigest.h"
#include "core/digests/PageDigest.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace quillmere {

// The queue of a digest service: ids wait in arrival order, one worker thread writes their digests
// one at a time, and callers may wait for the outcome of an id's next finished run. The worker starts
// with the first accepted id after an idle period and ends as soon as the queue is empty; a later
// id starts a new one. Each run's `generate` is called on the worker without the lock, so every
// other operation answers while a model call is under way.
//
// Invariants: an id stands at most once in the queue and has the activity `queued` there; the
// running id has `generating`; an id whose last run failed keeps `failed` until it is accepted
// again; a stored run leaves no activity. Every waiter is resumed exactly once, in the order the
// waiters of an id registered. Every operation may be called from any thread; `enqueueAndWait` never
// from the worker's (the state callback, completions and `generate` run there).
template <typename Digest>
class DigestQueue {
public:
    using Outcome = DigestOutcome<Digest>;
    // One run for an id on the worker thread. It ends in an outcome; it may only fail with
    // LLMCancelled, after `stop` was requested.
    using Generate = std::function<Outcome(std::int64_t id, std::stop_token stop)>;
    // Told every change of an id's activity (none: the digest was stored). Called with the queue's
    // lock held, so changes arrive in order; it must hand the change on and not call back.
    using OnState = std::function<void(std::int64_t id, const std::optional<DigestActivity>& activity)>;
    // Resumes a waiter with the outcome; called without the lock, on the worker thread.
    using Completion = std::function<void(const Outcome& outcome)>;

    DigestQueue(Generate generate, OnState onState);
    // Stops a run in progress through its stop token, without waiting for the model, and resumes
    // every remaining waiter with the cancellation text.
    ~DigestQueue();
    DigestQueue(const DigestQueue&) = delete;
    DigestQueue& operator=(const DigestQueue&) = delete;

    std::optional<DigestActivity> activity(std::int64_t id) const;
    std::map<std::int64_t, DigestActivity> allActivities() const;
    // The queued ids, oldest first, and the running one.
    std::vector<std::int64_t> queued() const;
    std::optional<std::int64_t> running() const;
    // A worker thread exists.
    bool isWorking() const;

    // Queues an id the service has accepted, unless it is queued or running already, and starts a
    // worker when none runs.
    void enqueue(std::int64_t id);
    // The same, and `done` receives the outcome of the id's next run to finish (the running one when
    // the id is running now).
    void enqueue(std::int64_t id, Completion done);
    // The same, blocking the calling thread (never the worker's) until the outcome is there, or until
    // `stop` is requested: then it returns the cancellation text at once and the run goes on.
    Outcome enqueueAndWait(std::int64_t id, std::stop_token stop = {});

private:
    void accept(std::int64_t id);
    void work(std::stop_token stop);
    Outcome run(std::int64_t id, const std::stop_token& stop, bool& cancelled);
    void change(std::int64_t id, const std::optional<DigestActivity>& activity);

    const Generate m_generate;
    const OnState m_onState;

    mutable std::mutex m_mutex;
    std::deque<std::int64_t> m_queue;
    std::optional<std::int64_t> m_running;
    std::map<std::int64_t, DigestActivity> m_activities;
    std::map<std::int64_t, std::vector<Completion>> m_waiters;
    bool m_working = false;
    std::jthread m_worker; // last: its thread ends before the state it uses goes
};

extern template class DigestQueue<MeetingDigest>;
extern template class DigestQueue<PageDigest>;

} // namespace quillmere
