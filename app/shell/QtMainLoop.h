#pragma once

#include "core/base/MainLoop.h"

#include <QObject>

namespace quillmere {

// The main loop on Qt's event loop: posted tasks are queued events of an object on the thread that
// made the loop, timers are QTimers. Repeats of whole seconds fire on the second of the monotonic clock,
// together. Tasks posted after the loop is gone are dropped.
class QtMainLoop final : public MainLoop {
public:
    QtMainLoop();
    ~QtMainLoop() override;

    void post(std::function<void()> task) override;
    [[nodiscard]] Subscription repeat(Seconds interval, std::function<void()> task) override;
    [[nodiscard]] Subscription once(Seconds delay, std::function<void()> task) override;

private:
    Subscription start(Seconds interval, bool single, std::function<void()> task);

    QObject m_context;
};

} // namespace quillmere
