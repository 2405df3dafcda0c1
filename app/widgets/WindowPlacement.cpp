#include "app/widgets/WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace quillmere::WindowPlacement {

QRect firstGeometry(QSize size, QSize minimum, QRect area)
{
    const QRect inner = area.marginsRemoved(frameAllowance);
    const QSize clamped(std::max(std::min(size.width(), inner.width()), minimum.width()),
                        std::max(std::min(size.height(), inner.height()), minimum.height()));
    QRect frame(QPoint(), clamped.grownBy(frameAllowance));
    frame.moveCenter(area.center());
    // A window larger than the area keeps its title bar on screen.
    frame.moveTopLeft(QPoint(std::max(frame.left(), area.left()), std::max(frame.top(), area.top())));
    return frame.marginsRemoved(frameAllowance);
}

void placeFirst(QWidget& window)
{
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect geometry = firstGeometry(window.size(), window.minimumSize(), screen->availableGeometry());
    window.resize(geometry.size());
    // A top-level window's position is its frame's.
    window.move(geometry.topLeft() - QPoint(frameAllowance.left(), frameAllowance.top()));
}

void bringForward(QWidget& window)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace quillmere::WindowPlacement
