#pragma once

#include <algorithm>

namespace quillmere {

// A rectangle in X root-window coordinates: pixels, origin at the top left of the whole screen, y downwards.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double area() const { return width * height; }

    // The area the two rectangles share; 0 when they only touch or lie apart (or a side is not a number).
    static double overlapArea(const Rect& a, const Rect& b)
    {
        const double w = std::min(a.maxX(), b.maxX()) - std::max(a.x, b.x);
        const double h = std::min(a.maxY(), b.maxY()) - std::max(a.y, b.y);
        return w > 0 && h > 0 ? w * h : 0;
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace quillmere
