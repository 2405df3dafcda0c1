#include "app/overview/ThumbnailImage.h"

#include "app/overview/ThumbnailCache.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace quillmere {

ThumbnailImage::ThumbnailImage(int maxPixelSize, QWidget* parent, ThumbnailCache* cache)
    : QWidget(parent)
    , m_maxPixelSize(maxPixelSize)
    , m_cache(cache ? *cache : ThumbnailCache::shared())
{
}

void ThumbnailImage::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void ThumbnailImage::setPath(const QString& path)
{
    if (path == m_path && m_requested)
        return;
    m_path = path;
    m_requested = false;
    ++m_request;
    if (isVisible())
        update();
}

void ThumbnailImage::requestImage()
{
    m_requested = true;
    if (m_path.isEmpty())
        return;
    const std::uint64_t request = m_request;
    const QString path = m_path;
    m_cache.request(path, m_maxPixelSize, this, [this, request, path](const QImage& image) {
        if (request != m_request)
            return;
        m_image = image;
        m_imagePath = image.isNull() ? QString() : path;
        update();
        Q_EMIT imageChanged();
    });
}

void ThumbnailImage::paintEvent(QPaintEvent*)
{
    if (!m_requested)
        requestImage();
    QPainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    const auto clipTo = [&](const QRect& area) {
        if (m_cornerRadius <= 0)
            return;
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(area), m_cornerRadius, m_cornerRadius);
        painter.setClipPath(rounded);
    };
    if (m_image.isNull()) {
        QColor placeholder = palette().color(QPalette::WindowText);
        placeholder.setAlphaF(0.08f);
        clipTo(rect());
        painter.fillRect(rect(), placeholder);
        return;
    }
    // The picture is fitted whole: its own corners are the ones rounded.
    QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    clipTo(target);
    painter.drawImage(target, m_image);
}

} // namespace quillmere
