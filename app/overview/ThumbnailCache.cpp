#include "app/overview/ThumbnailCache.h"

#include "core/base/OwnFile.h"
#include "core/capture/ScreenshotFiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QTransform>

#include <turbojpeg.h>

#include <algorithm>
#include <memory>

namespace quillmere {

namespace {

std::size_t bytesOf(const QImage& image)
{
    return static_cast<std::size_t>(image.sizeInBytes());
}

// The turn and mirroring the file's orientation tag asks for; Qt's reader finds it in the header
// alone, without decoding the picture.
QImageIOHandler::Transformations orientationOf(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "jpeg").transformation();
}

// The picture upright: mirrored or flipped first, then turned a quarter clockwise, as the tag's
// eight values are defined.
QImage upright(QImage image, QImageIOHandler::Transformations orientation)
{
    if (orientation == QImageIOHandler::TransformationNone)
        return image;
    if (orientation == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    image = image.mirrored(orientation.testFlag(QImageIOHandler::TransformationMirror),
                           orientation.testFlag(QImageIOHandler::TransformationFlip));
    if (orientation.testFlag(QImageIOHandler::TransformationRotate90))
        image = image.transformed(QTransform().rotate(90));
    return image;
}

} // namespace

ThumbnailCache::ThumbnailCache(std::size_t byteLimit)
    : m_byteLimit(byteLimit)
{
    m_pool.setMaxThreadCount(2);
}

ThumbnailCache::~ThumbnailCache()
{
    m_pool.clear();
    m_pool.waitForDone();
}

ThumbnailCache& ThumbnailCache::shared()
{
    static ThumbnailCache cache;
    return cache;
}

std::string ThumbnailCache::key(const QString& path, int maxPixelSize)
{
    return std::to_string(maxPixelSize) + "|" + path.toStdString();
}

QImage ThumbnailCache::decode(const QString& path, int maxPixelSize)
{
    if (maxPixelSize <= 0)
        return {};
    // A screenshot is a file of ours: a link, a FIFO or an endless file in its place is not read.
    std::optional<std::string> bytes;
    try {
        bytes = OwnFile::read(path.toStdString(), ScreenshotFiles::maxBytes);
    } catch (const std::exception&) {
        return {};
    }
    if (!bytes || bytes->empty())
        return {};
    const std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
    if (!decoder)
        return {};
    auto* source = reinterpret_cast<const unsigned char*>(bytes->data());
    const auto size = static_cast<unsigned long>(bytes->size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(decoder.get(), source, size, &width, &height, &subsampling, &colourspace) != 0
        || width <= 0 || height <= 0)
        return {};

    // The smallest scale whose longer side still reaches the asked size.
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    int scaledWidth = width;
    int scaledHeight = height;
    for (int i = 0; factors && i < count; ++i) {
        const int w = TJSCALED(width, factors[i]);
        const int h = TJSCALED(height, factors[i]);
        if (std::max(w, h) >= std::min(maxPixelSize, std::max(width, height)) && w * h < scaledWidth * scaledHeight) {
            scaledWidth = w;
            scaledHeight = h;
        }
    }
    QImage image(scaledWidth, scaledHeight, QImage::Format_RGB888);
    if (image.isNull())
        return {};
    if (tjDecompress2(decoder.get(), source, size, image.bits(), scaledWidth, static_cast<int>(image.bytesPerLine()),
                      scaledHeight, TJPF_RGB, TJFLAG_FASTDCT)
        != 0)
        return {};
    if (std::max(scaledWidth, scaledHeight) > maxPixelSize)
        image = image.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QByteArray tags = QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size()));
    return upright(std::move(image), orientationOf(tags));
}

std::optional<QImage> ThumbnailCache::cached(const QString& path, int maxPixelSize)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(key(path, maxPixelSize));
    if (found == m_entries.end())
        return std::nullopt;
    m_uses.splice(m_uses.begin(), m_uses, found->second.use);
    return found->second.image;
}

void ThumbnailCache::store(const std::string& key, const QImage& image)
{
    const std::size_t bytes = bytesOf(image);
    std::lock_guard lock(m_mutex);
    if (bytes > m_byteLimit)
        return;
    if (const auto old = m_entries.find(key); old != m_entries.end()) {
        m_bytes -= bytesOf(old->second.image);
        m_uses.erase(old->second.use);
        m_entries.erase(old);
    }
    while (m_bytes + bytes > m_byteLimit && !m_uses.empty()) {
        const auto oldest = m_entries.find(m_uses.back());
        m_bytes -= bytesOf(oldest->second.image);
        m_entries.erase(oldest);
        m_uses.pop_back();
    }
    m_uses.push_front(key);
    m_entries.emplace(key, Entry{image, m_uses.begin()});
    m_bytes += bytes;
}

void ThumbnailCache::request(const QString& path, int maxPixelSize, QObject* receiver,
                             std::function<void(const QImage&)> done)
{
    if (auto image = cached(path, maxPixelSize)) {
        done(*image);
        return;
    }
    QPointer<QObject> target(receiver);
    m_pool.start([this, path, maxPixelSize, target, done = std::move(done)] {
        const QImage image = decode(path, maxPixelSize);
        if (!image.isNull())
            store(key(path, maxPixelSize), image);
        // The receiver may go while this runs: it is looked at only on the main thread. After the
        // application object is gone nothing is delivered.
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [target, done, image] {
                if (target)
                    done(image);
            },
            Qt::QueuedConnection);
    });
}

void ThumbnailCache::waitForDone()
{
    m_pool.waitForDone();
}

std::size_t ThumbnailCache::byteCount() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

std::size_t ThumbnailCache::count() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

} // namespace quillmere
