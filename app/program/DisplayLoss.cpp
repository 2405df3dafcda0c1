#include "app/program/DisplayLoss.h"

#include <QString>
#include <QtGlobal>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace quillmere {

namespace {

std::mutex guard;
// Never notified: `keep` ends the process. A destruction that meets it running waits here.
std::condition_variable keepEnded;
QtMessageHandler earlier = nullptr;
std::function<void()> keeping;
bool keepRunning = false;

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    std::function<void()> keep;
    QtMessageHandler passOn = nullptr;
    {
        // Held only to take the work: `keep` joins threads that may log through Qt meanwhile.
        std::lock_guard lock(guard);
        // Never null while this handler is installed: qInstallMessageHandler gives the default one back.
        passOn = earlier;
        // Both of the platform's paths (its own check of the connection and Xlib's I/O error) say so first.
        if (message.startsWith(QStringLiteral("The X11 connection broke")) && keeping) {
            keep = std::exchange(keeping, nullptr);
            keepRunning = true;
        }
    }
    passOn(type, context, message);
    if (!keep)
        return;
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
    std::unique_lock lock(guard);
    keepEnded.wait(lock, [] { return !keepRunning; });
    keeping = nullptr;
    qInstallMessageHandler(earlier);
}

} // namespace quillmere
