#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>

namespace quillmere {

class ThumbnailCache;

// The thumbnail of one image file, decoded off the main thread at a given size and fitted into the
// widget; a placeholder until it arrives. Only the result for the file it shows now is taken: a late
// result for an earlier file is dropped. The picture of the earlier file stays until the new one comes.
class ThumbnailImage : public QWidget {
    Q_OBJECT

public:
    ThumbnailImage(int maxPixelSize, QWidget* parent = nullptr, ThumbnailCache* cache = nullptr);

    // Rounds the corners of the picture (and of the placeholder) by this many pixels; 0 by default.
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }

    // The file to show; an empty path shows the placeholder. Asked for when the widget is next painted.
    void setPath(const QString& path);
    const QString& path() const { return m_path; }
    // The decoded picture now shown; null for the placeholder.
    const QImage& image() const { return m_image; }
    // The file `image()` was decoded from.
    const QString& imagePath() const { return m_imagePath; }

Q_SIGNALS:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void requestImage();

    const int m_maxPixelSize;
    ThumbnailCache& m_cache;
    QString m_path;
    QImage m_image;
    QString m_imagePath;
    std::uint64_t m_request = 0;
    bool m_requested = false;
    qreal m_cornerRadius = 0;
};

} // namespace quillmere
