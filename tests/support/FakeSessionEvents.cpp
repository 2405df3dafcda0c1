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

void FakeSessionEvents::start(Handler handler)
{
    if (!m_handler)
        m_handler = std::make_shared<Handler>(std::move(handler));
}

void FakeSessionEvents::emit(Event event)
{
    if (!m_handler)
        return;
    m_loop.post([handler = std::weak_ptr<Handler>(m_handler), event] {
        if (auto alive = handler.lock())
            (*alive)(event);
    });
}

bool FakeSessionEvents::isStarted() const
{
    return static_cast<bool>(m_handler);
}

} // namespace quillmere::test
