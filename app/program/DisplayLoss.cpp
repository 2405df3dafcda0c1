#include "app/program/DisplayLoss.h"

#include <QString>
#include <QtGlobal>

#include <cstdlib>

namespace quillmere::DisplayLoss {

namespace {

QtMessageHandler earlier = nullptr;
std::function<void()> keeping;

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    earlier(type, context, message);
    // Both of the platform's paths (its own check of the connection and Xlib's I/O error) say so first.
    if (!message.startsWith(QStringLiteral("The X11 connection broke")) || !keeping)
        return;
    const std::function<void()> keep = std::move(keeping);
    keeping = nullptr;
    keep();
    std::_Exit(EXIT_FAILURE);
}

} // namespace

void install(std::function<void()> keep)
{
    keeping = std::move(keep);
    earlier = qInstallMessageHandler(handle);
}

} // namespace quillmere::DisplayLoss
