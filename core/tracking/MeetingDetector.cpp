#include "core/tracking/MeetingDetector.h"

#include <algorithm>

namespace quillmere {

MeetingDetector::MeetingDetector(Seconds startDelay, Seconds endDelay)
    : m_startDelay(startDelay)
    , m_endDelay(endDelay)
{
}

std::optional<MeetingDetector::Event> MeetingDetector::sample(bool micOn, Instant at)
{
    if (std::holds_alternative<Idle>(m_state)) {
        if (!micOn)
            return std::nullopt;
        m_state = Pending{at, at, std::nullopt};
        return checkStart(at);
    }
    if (auto* pending = std::get_if<Pending>(&m_state)) {
        if (micOn) {
            m_state = Pending{pending->firstOn, pending->runStart.value_or(at), std::nullopt};
            return checkStart(at);
        }
        const Instant silenceStart = pending->runStart ? at : pending->lastOff.value_or(at);
        if (at - silenceStart >= m_endDelay)
            m_state = Idle{};
        else
            m_state = Pending{pending->firstOn, std::nullopt, silenceStart};
        return std::nullopt;
    }
    if (auto* running = std::get_if<Running>(&m_state)) {
        if (!micOn)
            m_state = Closing{running->start, at};
        return std::nullopt;
    }
    const auto closing = std::get<Closing>(m_state);
    if (micOn) {
        m_state = Running{closing.start};
        return std::nullopt;
    }
    if (at - closing.lastOff >= m_endDelay) {
        m_state = Idle{};
        return Event::ended(closing.lastOff);
    }
    return std::nullopt;
}

std::optional<MeetingDetector::Event> MeetingDetector::stop(Instant at)
{
    std::optional<Event> event;
    if (std::holds_alternative<Running>(m_state))
        event = Event::ended(at);
    else if (const auto* closing = std::get_if<Closing>(&m_state))
        event = Event::ended(std::min(at, closing->lastOff));
    m_state = Idle{};
    return event;
}

std::optional<MeetingDetector::Event> MeetingDetector::restart(Instant endingAt, Instant starting)
{
    if (!std::holds_alternative<Running>(m_state))
        return std::nullopt;
    m_state = Running{starting};
    return Event::ended(endingAt);
}

std::optional<Instant> MeetingDetector::meetingStart() const
{
    if (const auto* running = std::get_if<Running>(&m_state))
        return running->start;
    if (const auto* closing = std::get_if<Closing>(&m_state))
        return closing->start;
    return std::nullopt;
}

std::optional<MeetingDetector::Event> MeetingDetector::checkStart(Instant at)
{
    const auto* pending = std::get_if<Pending>(&m_state);
    if (!pending || !pending->runStart || at - *pending->runStart < m_startDelay)
        return std::nullopt;
    const Instant start = pending->firstOn;
    m_state = Running{start};
    return Event::started(start);
}

} // namespace quillmere
