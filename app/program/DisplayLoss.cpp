#include "app/program/DisplayLoss.h"

#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <mutex>
#include <utility>

namespace quillmere {

namespace {

// Recursive: `keep` may itself log through Qt, on the thread that holds the lock.
std::recursive_mutex guard;
QtMessageHandler earlier = nullptr;
std::function<void()> keeping;

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    std::unique_lock lock(guard);
    // Never null while this handler is installed: qInstallMessageHandler gives the default one back.
    const QtMessageHandler passOn = earlier;
    // Both of the platform's paths (its own check of the connection and Xlib's I/O error) say so first.
    const bool lost = message.startsWith(QStringLiteral("The X11 connection broke")) && keeping;
    if (!lost)
        lock.unlock();
    passOn(type, context, message);
    if (!lost)
        return;
    // The lock stays held until the end: whoever would destroy the guard meanwhile waits for it.
    const std::function<void()> keep = std::exchange(keeping, nullptr);
    keep();
    std::_Exit(EXIT_FAILURE);
}

} // namespace

DisplayLoss::DisplayLoss(std::function<void()> keep)
{
    std::lock_guard lock(guard);
    keeping = std::move(keep);
    earlier = qInstallMessageHandler(handle);
}

DisplayLoss::~DisplayLoss()
{
    std::lock_guard lock(guard);
    keeping = nullptr;
    qInstallMessageHandler(earlier);
}

} // namespace quillmere
