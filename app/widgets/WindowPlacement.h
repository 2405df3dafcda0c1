#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Where the application's windows appear and how they come forward.
namespace quillmere::WindowPlacement {

// Room left around a window for the frame the window manager draws (its real size is known only
// once the window is on screen).
inline constexpr QMargins frameAllowance{8, 40, 8, 8};

// The frame of a window that opens for the first time in `area`: its size clamped to the area, less
// the frame allowance, and no smaller than `minimum`; centred in the area. The result is the
// window's own geometry, inside the frame.
QRect firstGeometry(QSize size, QSize minimum, QRect area);

// Sizes and moves a window that has not been shown yet into the available area of the screen that
// holds the pointer (the primary screen when none does).
void placeFirst(QWidget& window);

// Shows the window restored from minimized, raised and active, with the keyboard focus.
void bringForward(QWidget& window);

} // namespace quillmere::WindowPlacement
