#include "app/settings/IconTile.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillmere {

namespace {

void paintTile(QPainter& painter, const QString& iconName, const QColor& tint, int size, const QString& fallback)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size);
    gradient.setColorAt(0, tint.lighter(118));
    gradient.setColorAt(1, tint.darker(112));
    QPainterPath path;
    const double radius = 0.23 * size;
    path.addRoundedRect(QRectF(0, 0, size, size), radius, radius);
    painter.fillPath(path, gradient);

    const int side = static_cast<int>(0.55 * size);
    const QIcon icon = QIcon::fromTheme(iconName);
    const QRect target((size - side) / 2, (size - side) / 2, side, side);
    if (icon.isNull()) {
        QFont font = painter.font();
        font.setPixelSize(side);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, fallback);
        return;
    }
    // The theme's icon as a white silhouette.
    QPixmap glyph = icon.pixmap(side, side);
    QPainter tinter(&glyph);
    tinter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tinter.fillRect(glyph.rect(), Qt::white);
    tinter.end();
    painter.drawPixmap(target, glyph);
}

} // namespace

IconTile::IconTile(const QString& iconName, const QColor& tint, int size, const QString& fallback, QWidget* parent)
    : QWidget(parent)
    , m_iconName(iconName)
    , m_tint(tint)
    , m_size(size)
    , m_fallback(fallback)
{
    setFixedSize(size, size);
}

void IconTile::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

QIcon IconTile::icon(const QString& iconName, const QColor& tint, int size, const QString& fallback)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintTile(painter, iconName, tint, size, fallback);
    painter.end();
    return QIcon(pixmap);
}

void IconTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTile(painter, m_iconName, m_tint, m_size, m_fallback);
}

} // namespace quillmere
