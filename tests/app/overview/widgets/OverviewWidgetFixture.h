#pragma once

#include "app/overview/OverviewWindow.h"
#include "tests/app/overview/OverviewModelFixture.h"

#include <QString>

#include <memory>

namespace quillmere::test {

// The overview window over the fixture day's model, with labels standing in for the parts other
// folders provide, and the count of its comings and goings.
class OverviewWidgetFixture : public OverviewModelFixture {
protected:
    void TearDown() override;

    // A window over a fresh model (connected to the fake application model unless asked otherwise).
    void makeWindow(bool connect = true);
    // Runs the queued work of the main thread (deferred rebuilds, thumbnails).
    static void settle();
    // Writes a plain JPEG of the given size and colour into the data folder.
    void writeImage(const std::string& relativePath, int width, int height, Qt::GlobalColor colour);

    std::unique_ptr<OverviewWindow> window;
    int opened = 0;
    int closed = 0;
    int settingsOpened = 0;
    int quitsAsked = 0;
};

} // namespace quillmere::test
