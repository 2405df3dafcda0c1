#include "app/overview/ThumbnailCache.h"
#include "app/overview/ThumbnailImage.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <filesystem>

namespace quillmere::test {
namespace {

class ThumbnailTest : public Sandbox {
protected:
    QString writeImage(const std::string& name, int width, int height, Qt::GlobalColor colour)
    {
        const QString file = QString::fromStdString((sandbox() / name).string());
        QImage image(width, height, QImage::Format_RGB888);
        image.fill(colour);
        EXPECT_TRUE(image.save(file, "JPG"));
        return file;
    }

    // Runs the main thread's queue until the cache has nothing left to decode and deliver.
    static void settle(ThumbnailCache& cache)
    {
        cache.waitForDone();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};

TEST_F(ThumbnailTest, decodesAtMostTheAskedSizeKeepingTheShape)
{
    const QString wide = writeImage("wide.jpg", 1920, 1080, Qt::darkCyan);
    const QImage thumbnail = ThumbnailCache::decode(wide, 240);
    EXPECT_EQ(thumbnail.width(), 240);
    EXPECT_EQ(thumbnail.height(), 135);
    // A small picture is not blown up.
    EXPECT_EQ(ThumbnailCache::decode(writeImage("small.jpg", 100, 60, Qt::red), 240).size(), QSize(100, 60));
}

TEST_F(ThumbnailTest, givesNoPictureForAMissingOrBrokenFile)
{
    EXPECT_TRUE(ThumbnailCache::decode(QString::fromStdString((sandbox() / "gone.jpg").string()), 240).isNull());
    const auto broken = sandbox() / "broken.jpg";
    std::filesystem::copy_file("/etc/hostname", broken);
    EXPECT_TRUE(ThumbnailCache::decode(QString::fromStdString(broken.string()), 240).isNull());
}

TEST_F(ThumbnailTest, keysBySizeAndPlainPath)
{
    EXPECT_EQ(ThumbnailCache::key("/data/shots/März 1.jpg", 240), "240|/data/shots/März 1.jpg");
}

TEST_F(ThumbnailTest, keepsEachSizeOnceAndTriesAFailedFileAgain)
{
    ThumbnailCache cache;
    QObject receiver;
    const QString file = writeImage("shot.jpg", 1600, 1000, Qt::darkYellow);
    int delivered = 0;
    cache.request(file, 240, &receiver, [&](const QImage&) { ++delivered; });
    cache.request(file, 900, &receiver, [&](const QImage&) { ++delivered; });
    settle(cache);
    EXPECT_EQ(delivered, 2);
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.cached(file, 900)->width(), 900);

    const QString later = QString::fromStdString((sandbox() / "later.jpg").string());
    QImage failed(1, 1, QImage::Format_RGB888);
    cache.request(later, 240, &receiver, [&](const QImage& image) { failed = image; });
    settle(cache);
    EXPECT_TRUE(failed.isNull());
    EXPECT_EQ(cache.count(), 2u);
    writeImage("later.jpg", 800, 600, Qt::blue);
    cache.request(later, 240, &receiver, [&](const QImage& image) { failed = image; });
    settle(cache);
    EXPECT_FALSE(failed.isNull());
}

TEST_F(ThumbnailTest, holdsNoMoreBytesThanItsBoundAndLetsTheLeastRecentlyUsedGo)
{
    // Each 240 × 135 thumbnail takes 240 × 3 × 135 bytes: room for two.
    ThumbnailCache cache(2 * 240 * 3 * 135 + 100);
    QObject receiver;
    const QString first = writeImage("1.jpg", 1920, 1080, Qt::red);
    const QString second = writeImage("2.jpg", 1920, 1080, Qt::green);
    const QString third = writeImage("3.jpg", 1920, 1080, Qt::blue);
    const auto load = [&](const QString& file) {
        cache.request(file, 240, &receiver, [](const QImage&) {});
        settle(cache);
    };
    load(first);
    load(second);
    ASSERT_TRUE(cache.cached(first, 240)); // the first is now the most recently used
    load(third);
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_LE(cache.byteCount(), 2u * 240 * 3 * 135 + 100);
    EXPECT_TRUE(cache.cached(first, 240));
    EXPECT_FALSE(cache.cached(second, 240));
    EXPECT_TRUE(cache.cached(third, 240));
}

TEST_F(ThumbnailTest, showsOnlyThePictureOfTheFileItWasLastGiven)
{
    ThumbnailCache cache;
    // The first file is slow to decode, so its result arrives after the second's.
    const QString slow = writeImage("slow.jpg", 6000, 4000, Qt::red);
    const QString quick = writeImage("quick.jpg", 320, 200, Qt::blue);
    ThumbnailImage view(240, nullptr, &cache);
    view.resize(160, 100);
    view.setPath(slow);
    view.grab();
    view.setPath(quick);
    view.grab();
    settle(cache);
    ASSERT_FALSE(view.image().isNull());
    EXPECT_EQ(view.imagePath(), quick);
    EXPECT_EQ(view.image().size(), QSize(240, 150));
    const QColor centre = view.image().pixelColor(120, 75);
    EXPECT_GT(centre.blue(), 200);
    EXPECT_LT(centre.red(), 60);
}

TEST_F(ThumbnailTest, keepsThePreviousPictureUntilTheNewOneArrives)
{
    ThumbnailCache cache;
    const QString first = writeImage("a.jpg", 320, 200, Qt::blue);
    const QString missing = QString::fromStdString((sandbox() / "missing.jpg").string());
    ThumbnailImage view(240, nullptr, &cache);
    view.resize(160, 100);
    view.setPath(first);
    view.grab();
    settle(cache);
    ASSERT_EQ(view.imagePath(), first);
    view.setPath(missing);
    EXPECT_EQ(view.imagePath(), first);
    EXPECT_FALSE(view.image().isNull());
}

} // namespace
} // namespace quillmere::test
