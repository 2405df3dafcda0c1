#include "core/capture/CaptureScheduler.h"

#include "core/base/Log.h"

#include <algorithm>
#include <exception>

namespace quillmere {

CaptureScheduler::CaptureScheduler(Seconds interval, const AppClock& clock, std::function<bool()> hasPermission,
                                   std::function<void()> capture)
    : m_clock(clock)
    , m_hasPermission(std::move(hasPermission))
    , m_capture(std::move(capture))
    , m_interval(interval)
{
}

CaptureScheduler::~CaptureScheduler()
{
    m_loop.stop();
}

void CaptureScheduler::start()
{
    // The loop thread is a member joined before the scheduler goes, so it never outlives `this`.
    m_loop.start([this, first = true]() mutable {
        if (first) {
            first = false;
            return Seconds(1.0);
        }
        try {
            tick();
        } catch (const std::exception& error) {
            Log::failure("capture", error);
        }
        return untilNextTick();
    });
}

void CaptureScheduler::stop()
{
    m_loop.stop();
}

std::optional<Instant> CaptureScheduler::nextCaptureAt() const
{
    std::lock_guard lock(m_mutex);
    return m_nextCapture;
}

void CaptureScheduler::becameActive(Instant at)
{
    {
        std::lock_guard lock(m_mutex);
        m_isActive = true;
        m_nextCapture = at + m_interval;
    }
    m_loop.signal();
}

void CaptureScheduler::becameInactive()
{
    std::lock_guard lock(m_mutex);
    m_isActive = false;
    m_nextCapture.reset();
}

void CaptureScheduler::setInterval(Seconds interval)
{
    {
        std::lock_guard lock(m_mutex);
        if (interval == m_interval)
            return;
        m_interval = interval;
        if (!m_isActive)
            return;
        const Instant now = m_clock.now();
        const Instant candidate = m_lastCapture.value_or(now) + interval;
        m_nextCapture = candidate >= now ? candidate : now;
    }
    m_loop.signal();
}

Seconds CaptureScheduler::untilNextTick() const
{
    std::lock_guard lock(m_mutex);
    if (!m_isActive || !m_nextCapture)
        return inactiveWait;
    const Seconds left = *m_nextCapture - m_clock.now();
    return std::min(std::max(left, Seconds(0)) + checkMargin, inactiveWait);
}

bool CaptureScheduler::tick()
{
    const Instant now = m_clock.now();
    {
        std::lock_guard lock(m_mutex);
        if (!m_isActive || m_capturing || !m_nextCapture || now < *m_nextCapture)
            return false;
        // Moved before asking for the permission, so a refusal waits a whole interval.
        m_nextCapture = now + m_interval;
        m_capturing = true;
    }
    // Ends the capturing mark however the callbacks return.
    struct CapturingEnds {
        CaptureScheduler& scheduler;
        ~CapturingEnds()
        {
            std::lock_guard lock(scheduler.m_mutex);
            scheduler.m_capturing = false;
        }
    } capturingEnds{*this};
    if (!m_hasPermission())
        return false;
    {
        std::lock_guard lock(m_mutex);
        // The permission may take a while to answer: an absence reported meanwhile stops the capture.
        if (!m_isActive)
            return false;
        m_lastCapture = now;
    }
    m_capture();
    return true;
}

} // namespace quillmere
