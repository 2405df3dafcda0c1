#include "app/widgets/QueuedOnce.h"

#include <utility>

namespace quillmere {

QueuedOnce::QueuedOnce(QObject& owner, std::function<void()> action)
    : m_owner(owner)
    , m_action(std::move(action))
{
}

void QueuedOnce::request()
{
    if (std::exchange(m_pending, true))
        return;
    QMetaObject::invokeMethod(
        &m_owner,
        [this] {
            if (std::exchange(m_pending, false))
                m_action();
        },
        Qt::QueuedConnection);
}

} // namespace quillmere
