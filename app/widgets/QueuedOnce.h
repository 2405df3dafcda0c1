#pragma once

#include <QObject>

#include <functional>

namespace quillmere {

// Runs an action on the next turn of the loop, once however often it is asked for before then: a view
// that follows several model signals is brought up to date once for all the changes of a turn. Queued
// calls run before the window paints, which Qt does at a lower priority, so no frame shows a half-done
// change. A member of `owner`, which the queued call goes with.
class QueuedOnce {
public:
    QueuedOnce(QObject& owner, std::function<void()> action);

    void request();
    // What the owner did now covers the requests made before: the queued call does nothing.
    void cancel() { m_pending = false; }
    bool isPending() const { return m_pending; }

private:
    QObject& m_owner;
    std::function<void()> m_action;
    bool m_pending = false;
};

} // namespace quillmere
