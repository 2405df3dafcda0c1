#include "tests/support/FakeScreenGrabber.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace quillmere::test {

FakeScreenGrabber::FakeScreenGrabber(Bitmap screen)
    : m_screen(std::move(screen))
{
}

void FakeScreenGrabber::paint(const Area& area, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    std::lock_guard lock(m_mutex);
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            std::uint8_t* pixel = m_screen.pixel(x, y);
            pixel[0] = red;
            pixel[1] = green;
            pixel[2] = blue;
        }
    }
}

void FakeScreenGrabber::failGrabs()
{
    std::lock_guard lock(m_mutex);
    m_failing = true;
}

void FakeScreenGrabber::whileGrabbing(std::function<void()> hook)
{
    std::lock_guard lock(m_mutex);
    m_whileGrabbing = std::move(hook);
}

std::vector<ScreenGrabber::Area> FakeScreenGrabber::grabs() const
{
    std::lock_guard lock(m_mutex);
    return m_grabs;
}

Bitmap FakeScreenGrabber::grab(const Area& area)
{
    std::function<void()> hook;
    {
        std::lock_guard lock(m_mutex);
        hook = m_whileGrabbing;
    }
    // Outside the lock: the hook may wait for the test, which may ask for the grabs meanwhile.
    if (hook)
        hook();
    std::lock_guard lock(m_mutex);
    m_grabs.push_back(area);
    if (m_failing)
        throw std::runtime_error("the screen cannot be read");
    if (area.x < 0 || area.y < 0 || area.width <= 0 || area.height <= 0 || area.x + area.width > m_screen.width
        || area.y + area.height > m_screen.height)
        throw std::runtime_error("the area lies outside the screen");
    Bitmap image(area.width, area.height);
    for (int y = 0; y < area.height; ++y)
        std::copy_n(m_screen.pixel(area.x, area.y + y), std::size_t(area.width) * Bitmap::bytesPerPixel,
                    image.pixel(0, y));
    return image;
}

} // namespace quillmere::test
