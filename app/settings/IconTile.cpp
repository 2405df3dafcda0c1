#include "app/settings/IconTile.h"

#include "app/widgets/SymbolIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillmere {

namespace {

void paintTile(QPainter& painter, std::string_view symbol, const QColor& tint, int size, qreal ratio)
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
    const QRect target((size - side) / 2, (size - side) / 2, side, side);
    painter.drawPixmap(target, SymbolIcon::pixmap(symbol, side, Qt::white, ratio));
}

} // namespace

IconTile::IconTile(std::string_view symbol, const QColor& tint, int size, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_tint(tint)
    , m_size(size)
{
    setFixedSize(size, size);
}

void IconTile::setTint(const QColor& tint)
{
    m_tint = tint;
    update();
}

QIcon IconTile::icon(std::string_view symbol, const QColor& tint, int size)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintTile(painter, symbol, tint, size, 2.0);
    painter.end();
    return QIcon(pixmap);
}

void IconTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTile(painter, m_symbol, m_tint, m_size, devicePixelRatioF());
}

} // namespace quillmere
