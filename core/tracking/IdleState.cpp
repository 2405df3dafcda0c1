#include "core/tracking/IdleState.h"

#include <algorithm>

namespace quillmere {

IdleState::IdleState(Seconds threshold)
    : m_threshold(threshold)
{
}

std::optional<IdleState::Change> IdleState::check(Instant now, Seconds secondsSinceInput)
{
    const Instant lastInput = now - secondsSinceInput;
    if (m_idleSince) {
        if (secondsSinceInput >= m_threshold)
            return std::nullopt;
        m_idleSince.reset();
        return Change::becameActive(lastInput);
    }
    if (m_inMeeting || secondsSinceInput < m_threshold)
        return std::nullopt;
    m_idleSince = m_lastMeetingEnd ? std::max(lastInput, *m_lastMeetingEnd) : lastInput;
    return Change::becameIdle(*m_idleSince);
}

std::optional<IdleState::Change> IdleState::meetingStarted(Instant at)
{
    m_inMeeting = true;
    if (!m_idleSince)
        return std::nullopt;
    const Instant resume = std::max(at, *m_idleSince);
    m_idleSince.reset();
    return Change::becameActive(resume);
}

std::optional<IdleState::Change> IdleState::meetingEnded(Instant at, Instant now, Seconds secondsSinceInput)
{
    m_inMeeting = false;
    m_lastMeetingEnd = at;
    return check(now, secondsSinceInput);
}

} // namespace quillmere
