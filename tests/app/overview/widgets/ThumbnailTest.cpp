#include "app/overview/ThumbnailCache.h"
#include "app/overview/ThumbnailImage.h"
#include "tests/support/Sandbox.h"
#include "tests/support/WithinDeadline.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QElapsedTimer>
#include <QImage>

#include <filesystem>

#include <sys/stat.h>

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

    // A picture stored wide, red on its left half and blue on its right, tagged with an EXIF
    // orientation: the tag (an APP1 segment right after the start marker) tells how to turn it upright.
    QString writeTaggedImage(const std::string& name, int orientation)
    {
        QImage image(40, 20, QImage::Format_RGB888);
        image.fill(Qt::blue);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                image.setPixelColor(x, y, Qt::red);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, "JPG", 100));
        // Big-endian TIFF: header, one IFD entry (orientation, SHORT, 1 value), no next IFD.
        const char tiff[] = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1,
                             0, static_cast<char>(orientation), 0, 0, 0, 0, 0, 0};
        QByteArray exif = QByteArray("Exif\0\0", 6) + QByteArray(tiff, sizeof tiff);
        const int length = static_cast<int>(exif.size()) + 2;
        QByteArray segment("\xFF\xE1", 2);
        segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF)).append(exif);
        jpeg.insert(2, segment);
        const QString file = QString::fromStdString((sandbox() / name).string());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(jpeg);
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

TEST_F(ThumbnailTest, turnsAPictureUprightAsItsOrientationTagSays)
{
    // Orientation, the shape shown, and where the stored left (red) half ends up.
    struct Case {
        int orientation;
        QSize size;
        QPoint red;
        QPoint blue;
    };
    const Case cases[] = {
        {1, {40, 20}, {5, 10}, {35, 10}},  // as stored
        {3, {40, 20}, {35, 10}, {5, 10}},  // half a turn
        {6, {20, 40}, {10, 5}, {10, 35}},  // a quarter turn clockwise: the left edge goes to the top
        {8, {20, 40}, {10, 35}, {10, 5}},  // a quarter turn the other way: the left edge goes to the bottom
        {2, {40, 20}, {35, 10}, {5, 10}},  // mirrored left to right
    };
    for (const Case& item : cases) {
        const QImage shown = ThumbnailCache::decode(writeTaggedImage("tagged.jpg", item.orientation), 240);
        ASSERT_EQ(shown.size(), item.size) << "orientation " << item.orientation;
        EXPECT_GT(shown.pixelColor(item.red).red(), 200) << "orientation " << item.orientation;
        EXPECT_GT(shown.pixelColor(item.blue).blue(), 200) << "orientation " << item.orientation;
    }
}

TEST_F(ThumbnailTest, roundsTheCornersOfThePictureItShows)
{
    ThumbnailCache cache;
    ThumbnailImage view(240, nullptr, &cache);
    view.resize(160, 90);
    view.setCornerRadius(8);
    view.setPath(writeImage("wide.jpg", 1600, 900, Qt::red));
    view.grab(); // the first paint asks for the picture
    settle(cache);
    ASSERT_FALSE(view.image().isNull());
    QImage painted(view.size(), QImage::Format_ARGB32);
    painted.fill(Qt::transparent);
    view.render(&painted, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(painted.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(painted.pixelColor(159, 89).alpha(), 0);
    EXPECT_GT(painted.pixelColor(80, 45).red(), 200);
    EXPECT_EQ(painted.pixelColor(80, 0).alpha(), 255); // only the corners are cut
}

TEST_F(ThumbnailTest, givesNoPictureForAMissingOrBrokenFile)
{
    EXPECT_TRUE(ThumbnailCache::decode(QString::fromStdString((sandbox() / "gone.jpg").string()), 240).isNull());
    const auto broken = sandbox() / "broken.jpg";
    std::filesystem::copy_file("/etc/hostname", broken);
    EXPECT_TRUE(ThumbnailCache::decode(QString::fromStdString(broken.string()), 240).isNull());
}

// A screenshot is a file of ours: what stands in its place is not read, and a FIFO is not waited on.
TEST_F(ThumbnailTest, givesNoPictureForALinkOrAFifoInAScreenshotsPlace)
{
    const QString image = writeImage("wide.jpg", 320, 180, Qt::red);
    const auto link = sandbox() / "link.jpg";
    std::filesystem::create_symlink(image.toStdString(), link);
    EXPECT_TRUE(ThumbnailCache::decode(QString::fromStdString(link.string()), 240).isNull());

    const auto fifo = sandbox() / "fifo.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const QImage decoded = withinDeadline(
        "decode", [&] { return ThumbnailCache::decode(QString::fromStdString(fifo.string()), 240); }, {fifo});
    EXPECT_TRUE(decoded.isNull());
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
