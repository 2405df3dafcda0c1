#pragma once

#include "core/platform/ScreenGrabber.h"

#include <functional>
#include <mutex>
#include <vector>

namespace quillmere::test {

// A screen in memory: grabs copy the requested area out of one image whose top left corner lies at the
// root origin. A grab outside the image, or any grab after failGrabs(), throws std::runtime_error.
class FakeScreenGrabber final : public ScreenGrabber {
public:
    explicit FakeScreenGrabber(Bitmap screen);

    // Paints a rectangle of the screen in one colour.
    void paint(const Area& area, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    void failGrabs();
    // Runs in every grab from now on, on the grabbing thread, before the screen is read: what happens
    // while a capture reads the screen.
    void whileGrabbing(std::function<void()> hook);
    // The areas asked for, in order.
    std::vector<Area> grabs() const;

    Bitmap grab(const Area& area) override;

private:
    mutable std::mutex m_mutex;
    Bitmap m_screen;
    bool m_failing = false;
    std::function<void()> m_whileGrabbing;
    std::vector<Area> m_grabs;
};

} // namespace quillmere::test
