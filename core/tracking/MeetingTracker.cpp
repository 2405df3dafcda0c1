#include "core/tracking/MeetingTracker.h"

#include "core/base/Log.h"
#include "core/tracking/TeamsMeetingTitle.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <string_view>
#include <utility>

namespace quillmere {

MeetingTracker::MeetingTracker(MeetingStore store, const AppClock& clock, TimeZone calendar, TitleSource titleSource)
    : m_store(std::move(store))
    , m_clock(clock)
    , m_calendar(std::move(calendar))
    , m_titleSource(std::move(titleSource))
{
}

void MeetingTracker::setHandlers(Handlers handlers)
{
    m_handlers = std::move(handlers);
}

void MeetingTracker::recoverFromCrash()
{
    try {
        m_store.closeDangling();
    } catch (const std::exception& error) {
        Log::failure("meeting crash recovery", error);
    }
}

void MeetingTracker::sample(bool micOn)
{
    if (m_isPaused)
        return;
    const Instant now = m_clock.now();
    trackMicGap(micOn, now);
    if (const auto event = m_detector.sample(micOn, now))
        handle(*event, std::nullopt);
    else if (m_unrecorded)
        record(m_unrecorded->start, m_unrecorded->title);
    if (!m_currentMeetingId)
        return;

    if (!m_lastHeartbeat || now - *m_lastHeartbeat >= heartbeatInterval) {
        // Moved before the write, so a refused write waits for the next interval too.
        m_lastHeartbeat = now;
        try {
            m_store.heartbeat(*m_currentMeetingId, now);
        } catch (const std::exception& error) {
            Log::failure("meeting heartbeat", error);
        }
    }
    if (m_lastTitleRead && now - *m_lastTitleRead >= titleRetryInterval)
        refreshTitle(*m_currentMeetingId, now);
}

void MeetingTracker::setPaused(bool paused)
{
    if (paused == m_isPaused)
        return;
    m_isPaused = paused;
    if (paused) {
        if (const auto event = m_detector.stop(m_clock.now()))
            handle(*event, std::nullopt);
    }
    m_lastMicOn.reset();
    m_micClosedAt.reset();
    m_lastMicGap.reset();
}

void MeetingTracker::quit()
{
    if (const auto event = m_detector.stop(m_clock.now()))
        handle(*event, std::nullopt);
}

std::string MeetingTracker::defaultTitle(Instant at, const TimeZone& calendar)
{
    const double localMinutes = std::floor((epochSeconds(at) + calendar.offsetSeconds(at)) / 60);
    long long minuteOfDay = static_cast<long long>(localMinutes) % 1440;
    if (minuteOfDay < 0)
        minuteOfDay += 1440;
    char title[32];
    std::snprintf(title, sizeof title, "Teams meeting %02lld:%02lld", minuteOfDay / 60, minuteOfDay % 60);
    return title;
}

void MeetingTracker::trackMicGap(bool micOn, Instant at)
{
    if (micOn && m_lastMicOn == false && m_micClosedAt)
        m_lastMicGap = MicGap{*m_micClosedAt, at};
    if (!micOn && m_lastMicOn != false)
        m_micClosedAt = at;
    m_lastMicOn = micOn;
}

void MeetingTracker::handle(const MeetingDetector::Event& event, const std::optional<std::string>& title)
{
    if (event.kind == MeetingDetector::Event::Kind::started) {
        record(event.at, title);
        return;
    }
    // A call whose row never landed ends without a trace.
    m_unrecorded.reset();
    if (!m_currentMeetingId)
        return;
    const std::int64_t id = *std::exchange(m_currentMeetingId, std::nullopt);
    m_lastHeartbeat.reset();
    m_lastTitleRead.reset();
    m_foundTitle.reset();
    m_lastFoundTitleSeen.reset();
    m_candidate.reset();
    if (m_handlers.writeEnd) {
        m_handlers.writeEnd(id, m_currentStart, event.at);
    } else {
        try {
            m_store.end(id, event.at);
        } catch (const std::exception& error) {
            Log::failure("ending meeting", error);
        }
    }
    if (m_handlers.ended)
        m_handlers.ended(id, event.at);
}

// Inserts a meeting that started at `start`, reports it, and names it with `title` or what the
// windows show.
void MeetingTracker::record(Instant start, const std::optional<std::string>& title)
{
    try {
        m_currentMeetingId = m_store.insert(start, defaultTitle(start, m_calendar), m_calendar);
        m_currentStart = start;
        m_lastHeartbeat = m_clock.now();
    } catch (const std::exception& error) {
        // Most likely another program writes to the database: the next sample tries again. Told once.
        if (!m_unrecorded)
            Log::failure("recording meeting", error);
        m_unrecorded = UnrecordedStart{start, title};
        return;
    }
    m_unrecorded.reset();
    try {
        // Its start lies at least the start delay back; the row must say the call runs now.
        m_store.heartbeat(*m_currentMeetingId, m_clock.now());
        if (const auto meeting = m_store.get(*m_currentMeetingId); meeting && m_handlers.started)
            m_handlers.started(*meeting);
    } catch (const std::exception& error) {
        Log::failure("recording meeting", error);
    }
    const Instant now = m_clock.now();
    if (title) {
        m_lastTitleRead = now;
        acceptTitle(*title, *m_currentMeetingId, now);
    } else {
        refreshTitle(*m_currentMeetingId, now);
    }
}

void MeetingTracker::refreshTitle(std::int64_t id, Instant at)
{
    m_lastTitleRead = at;
    const std::vector<std::string> titles = m_titleSource();
    if (!m_foundTitle) {
        if (auto found = TeamsMeetingTitle::find(titles))
            acceptTitle(*found, id, at);
        return;
    }
    if (TeamsMeetingTitle::shows(*m_foundTitle, titles)) {
        m_lastFoundTitleSeen = at;
        m_candidate.reset();
        return;
    }
    auto shown = TeamsMeetingTitle::find(titles);
    if (!shown || *shown == *m_foundTitle) {
        m_candidate.reset();
        return;
    }
    if (m_candidate && m_candidate->title == *shown)
        ++m_candidate->reads;
    else
        m_candidate = Candidate{std::move(*shown), at, 1};
    if (m_candidate->reads >= 2) {
        const Candidate candidate = *m_candidate;
        switchTitle(candidate.title, candidate.firstSeen);
    }
}

void MeetingTracker::acceptTitle(const std::string& title, std::int64_t id, Instant at)
{
    m_foundTitle = title;
    m_lastFoundTitleSeen = at;
    m_candidate.reset();
    if (m_handlers.titled)
        m_handlers.titled(id, m_currentStart, title);
}

void MeetingTracker::switchTitle(const std::string& title, Instant firstSeen)
{
    Instant endAt = firstSeen;
    Instant startAt = firstSeen;
    // The microphone went silent after the old title was last seen: the old meeting ends where the
    // silence began and the new one starts where it ended.
    if (m_lastMicGap && m_lastFoundTitleSeen && m_lastMicGap->closed > *m_lastFoundTitleSeen) {
        endAt = m_lastMicGap->closed;
        startAt = m_lastMicGap->reopened;
    }
    // Only while the microphone is on; otherwise the candidate stays for the next read.
    const auto ended = m_detector.restart(endAt, startAt);
    if (!ended)
        return;
    handle(*ended, std::nullopt);
    handle(MeetingDetector::Event::started(startAt), title);
}

} // namespace quillmere
