#include "tests/app/search/desktop/OverviewPicture.h"

#include "app/overview/ThumbnailCache.h"
#include "app/overview/ThumbnailImage.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <filesystem>

namespace quillmere::test {

void saveOverviewPicture(QWidget& window, const char* name, const std::function<void()>& settle)
{
    ThumbnailCache::shared().waitForDone();
    for (auto* thumbnail : window.findChildren<ThumbnailImage*>())
        thumbnail->repaint();
    QTest::qWait(150);
    settle();
    const std::filesystem::path folder(QUILLMERE_SCREENSHOTS);
    std::filesystem::create_directories(folder);
    const auto file = folder / name;
    ASSERT_TRUE(window.grab().save(QString::fromStdString(file.string()), "PNG"));
    std::printf("saved %s\n", file.c_str());
}

} // namespace quillmere::test
