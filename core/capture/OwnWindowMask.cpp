#include "core/capture/OwnWindowMask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quillmere {

namespace {

// A rectangle of image pixels, right and bottom edges excluded.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool isEmpty() const { return left >= right || top >= bottom; }
};

// Written so that a coordinate that is not a number lands on the low end.
int clamped(double value, int low, int high)
{
    if (!(value >= low))
        return low;
    if (!(value <= high))
        return high;
    return static_cast<int>(value);
}

// The pixels of `rect` (root coordinates) inside `within`; partly covered pixels count.
Box boxOf(const Rect& rect, int originX, int originY, const Box& within)
{
    return Box{
        clamped(std::floor(rect.x) - originX, within.left, within.right),
        clamped(std::floor(rect.y) - originY, within.top, within.bottom),
        clamped(std::ceil(rect.maxX()) - originX, within.left, within.right),
        clamped(std::ceil(rect.maxY()) - originY, within.top, within.bottom),
    };
}

void paint(std::uint8_t* row, int from, int to)
{
    std::memset(row + static_cast<std::size_t>(from) * Bitmap::bytesPerPixel, OwnWindowMask::grey,
                static_cast<std::size_t>(to - from) * Bitmap::bytesPerPixel);
}

} // namespace

void OwnWindowMask::apply(Bitmap& image, int originX, int originY, const std::vector<WindowInfo>& windows,
                          std::int32_t ownPid)
{
    for (const Span& span : spans(image.width, image.height, originX, originY, windows, ownPid))
        paint(image.pixel(0, span.y), span.from, span.to);
}

std::vector<OwnWindowMask::Span> OwnWindowMask::spans(int width, int height, int originX, int originY,
                                                      const std::vector<WindowInfo>& windows, std::int32_t ownPid)
{
    const Box whole{0, 0, width, height};
    std::vector<Span> result;
    std::vector<Box> inFront;
    std::vector<std::pair<int, int>> covered;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const WindowInfo& window = windows[i];
        if (window.pid != ownPid)
            continue;
        const Box box = boxOf(window.bounds, originX, originY, whole);
        if (box.isEmpty())
            continue;
        inFront.clear();
        for (std::size_t j = 0; j < i; ++j) {
            const Box front = boxOf(windows[j].bounds, originX, originY, box);
            if (!front.isEmpty())
                inFront.push_back(front);
        }
        for (int y = box.top; y < box.bottom; ++y) {
            covered.clear();
            for (const Box& front : inFront)
                if (front.top <= y && y < front.bottom)
                    covered.emplace_back(front.left, front.right);
            std::sort(covered.begin(), covered.end());
            int x = box.left;
            for (const auto& [left, right] : covered) {
                if (left > x)
                    result.push_back({y, x, left});
                x = std::max(x, right);
            }
            if (x < box.right)
                result.push_back({y, x, box.right});
        }
    }
    std::stable_sort(result.begin(), result.end(), [](const Span& a, const Span& b) { return a.y < b.y; });
    return result;
}

void OwnWindowMask::paintRow(std::uint8_t* row, int y, const std::vector<Span>& spans)
{
    const auto [from, to] = std::equal_range(spans.begin(), spans.end(), Span{y, 0, 0},
                                             [](const Span& a, const Span& b) { return a.y < b.y; });
    for (auto span = from; span != to; ++span)
        paint(row, span->from, span->to);
}

} // namespace quillmere
