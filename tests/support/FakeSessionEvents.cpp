#include "tests/support/FakeSessionEvents.h"

namespace quillmere {

void PrintTo(SessionEvents::Event event, std::ostream* out)
{
    switch (event) {
    case SessionEvents::Event::locked:
        *out << "locked";
        return;
    case SessionEvents::Event::unlocked:
        *out << "unlocked";
        return;
    case SessionEvents::Event::screensaverStarted:
        *out << "screensaverStarted";
        return;
    case SessionEvents::Event::screensaverStopped:
        *out << "screensaverStopped";
        return;
    case SessionEvents::Event::willSleep:
        *out << "willSleep";
        return;
    case SessionEvents::Event::didWake:
        *out << "didWake";
        return;
    }
    *out << "Event(" << static_cast<int>(event) << ")";
}

} // namespace quillmere

namespace quillmere::test {

FakeSessionEvents::FakeSessionEvents(MainLoop& loop)
    : m_loop(loop)
{
}

FakeSessionEvents::~FakeSessionEvents() = default;

Subscription FakeSessionEvents::start(Handler handler)
{
    if (m_started)
        return {};
    m_started = true;
    auto owned = std::make_shared<Handler>(std::move(handler));
    m_handler = owned;
    return Subscription([owned]() mutable { owned.reset(); });
}

void FakeSessionEvents::emit(Event event)
{
    if (!m_started)
        return;
    m_loop.post([handler = m_handler, event] {
        if (const auto held = handler.lock())
            (*held)(event);
    });
}

bool FakeSessionEvents::isStarted() const
{
    return m_started;
}

} // namespace quillmere::test
