#pragma once

#include "core/base/MainLoop.h"
#include "core/platform/SessionEvents.h"

#include <memory>
#include <ostream>

namespace quillmere {

// Lets test failures name the events.
void PrintTo(SessionEvents::Event event, std::ostream* out);

} // namespace quillmere

namespace quillmere::test {

// Session events that tests emit; like the real source, each reaches the handler through the main loop
// (with a ManualMainLoop: at its next runPending or advance) and none after the subscription has ended.
class FakeSessionEvents final : public SessionEvents {
public:
    explicit FakeSessionEvents(MainLoop& loop);
    ~FakeSessionEvents() override;

    Subscription start(Handler handler) override;

    // Posts the event to the handler; dropped before `start`, as the system's would be.
    void emit(Event event);
    bool isStarted() const;

private:
    MainLoop& m_loop;
    bool m_started = false;
    std::weak_ptr<Handler> m_handler; // owned by the subscription
};

} // namespace quillmere::test
