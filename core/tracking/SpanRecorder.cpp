#include "core/tracking/SpanRecorder.h"

#include <utility>

namespace quillmere {

SpanRecorder::SpanRecorder(Seconds debounce, std::optional<std::string> ownBundleId)
    : m_debounce(debounce)
    , m_ownBundleId(std::move(ownBundleId))
{
}

std::optional<Instant> SpanRecorder::nextDeadline() const
{
    if (!m_candidate)
        return std::nullopt;
    return m_candidate->since + m_debounce;
}

SpanRecorder::Commands SpanRecorder::observe(const ForegroundState& state, Instant at)
{
    if (m_ownBundleId && *m_ownBundleId == state.bundleId)
        return {};
    m_lastObserved = state;
    if (!m_isActive)
        return {};
    if (m_committed && *m_committed == state) {
        m_candidate.reset();
    } else if (!m_candidate || !(m_candidate->state == state)) {
        // A run of brief visits keeps the instant the committed window was first left.
        const Instant leftAt = m_candidate ? m_candidate->leftAt : at;
        m_candidate = Candidate{state, at, leftAt};
    }
    return tick(at);
}

SpanRecorder::Commands SpanRecorder::tick(Instant at)
{
    if (!m_isActive || !m_candidate || at - m_candidate->since < m_debounce)
        return {};
    Commands commands;
    if (m_committed)
        commands.emplace_back(Close{m_candidate->leftAt, EndReason::switched});
    commands.emplace_back(Open{m_candidate->state, m_candidate->leftAt});
    m_committedStart = m_candidate->leftAt;
    m_committed = std::move(m_candidate->state);
    m_candidate.reset();
    return commands;
}

SpanRecorder::Commands SpanRecorder::becameActive(Instant at)
{
    if (m_isActive)
        return {};
    m_isActive = true;
    if (m_lastObserved)
        m_candidate = Candidate{*m_lastObserved, at, at};
    return {};
}

SpanRecorder::Commands SpanRecorder::becameInactive(Instant at, InactiveReason reason)
{
    if (!m_isActive)
        return {};
    m_isActive = false;
    return close(at, endReasonFor(reason));
}

SpanRecorder::Commands SpanRecorder::quit(Instant at)
{
    m_isActive = false;
    return close(at, EndReason::quit);
}

SpanRecorder::Commands SpanRecorder::close(Instant at, EndReason reason)
{
    m_candidate.reset();
    if (!m_committed)
        return {};
    // A clock set back must not end a span before it started.
    const Instant end = *m_committedStart >= at ? *m_committedStart : at;
    m_committed.reset();
    m_committedStart.reset();
    return {Close{end, reason}};
}

} // namespace quillmere
