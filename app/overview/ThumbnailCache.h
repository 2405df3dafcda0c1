#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace quillmere {

// The decoded thumbnails of screenshot files, shared by every view of the process. Files are decoded
// off the main thread, at the smallest scale of the JPEG decoder that still covers the asked size, so
// no full-size image is made. The cache holds at most a given number of bytes of pixels and lets the
// least recently used thumbnails go first. A failed decode is not kept, so the next request tries again.
class ThumbnailCache final {
public:
    static constexpr std::size_t defaultByteLimit = 64 * 1024 * 1024;

    explicit ThumbnailCache(std::size_t byteLimit = defaultByteLimit);
    ~ThumbnailCache();
    ThumbnailCache(const ThumbnailCache&) = delete;
    ThumbnailCache& operator=(const ThumbnailCache&) = delete;

    // The process's cache.
    static ThumbnailCache& shared();

    // The key of a file at a size: the decimal size, "|", the plain path.
    static std::string key(const QString& path, int maxPixelSize);
    // Decodes a JPEG file so that its longer side is at most `maxPixelSize` pixels, turned upright as
    // its orientation tag says; a null image when the file is missing or not a readable JPEG. Runs on
    // any thread.
    static QImage decode(const QString& path, int maxPixelSize);

    // The thumbnail when it is cached.
    std::optional<QImage> cached(const QString& path, int maxPixelSize);
    // A cached thumbnail at once; otherwise decodes in the background and hands the result (null when
    // decoding failed) to `done` on the main thread, unless the receiver (a main-thread object) is gone.
    void request(const QString& path, int maxPixelSize, QObject* receiver, std::function<void(const QImage&)> done);
    // Blocks until no decode runs; for tests and shutting down.
    void waitForDone();

    std::size_t byteCount() const;
    std::size_t count() const;

private:
    void store(const std::string& key, const QImage& image);

    struct Entry {
        QImage image;
        std::list<std::string>::iterator use;
    };

    const std::size_t m_byteLimit;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
    std::list<std::string> m_uses; // most recent first
    std::size_t m_bytes = 0;
    QThreadPool m_pool;
};

} // namespace quillmere
