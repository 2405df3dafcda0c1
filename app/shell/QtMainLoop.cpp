#include "app/shell/QtMainLoop.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cmath>

namespace quillmere {

QtMainLoop::QtMainLoop() = default;

// Timers still running are children of the context and end with it.
QtMainLoop::~QtMainLoop() = default;

void QtMainLoop::post(std::function<void()> task)
{
    QMetaObject::invokeMethod(&m_context, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

Subscription QtMainLoop::repeat(Seconds interval, std::function<void()> task)
{
    return start(interval, false, std::move(task));
}

Subscription QtMainLoop::once(Seconds delay, std::function<void()> task)
{
    return start(delay, true, std::move(task));
}

Subscription QtMainLoop::start(Seconds interval, bool single, std::function<void()> task)
{
    auto* timer = new QTimer(&m_context);
    timer->setSingleShot(single);
    const double ms = std::max(0.0, std::round(interval.count() * 1000.0));
    // Repeats of whole seconds all fire on the second, so the probe, the samples and the polls of an
    // idle program share one wake-up instead of settling half a second apart.
    const bool wholeSeconds = !single && ms >= 1000.0 && std::fmod(ms, 1000.0) == 0.0;
    timer->setTimerType(wholeSeconds ? Qt::VeryCoarseTimer : Qt::CoarseTimer);
    timer->setInterval(std::chrono::milliseconds(static_cast<long long>(std::min(ms, 2147483647.0))));
    QObject::connect(timer, &QTimer::timeout, timer, [timer, single, task = std::move(task)] {
        if (single)
            timer->deleteLater();
        task();
    });
    timer->start();
    QPointer<QTimer> handle(timer);
    return Subscription([handle] {
        if (handle) {
            handle->stop();
            handle->deleteLater();
        }
    });
}

} // namespace quillmere
