#include "app/widgets/SymbolIcon.h"

#include <QPainter>
#include <QPixmapCache>
#include <QString>

#include <array>
#include <cmath>

// Outside any namespace, as Qt's resource initialiser requires.
static void loadSymbolResources()
{
    Q_INIT_RESOURCE(symbols);
}

namespace quillmere::SymbolIcon {

namespace {

struct Entry {
    std::string_view symbol;
    const char* themeName; // a freedesktop symbolic icon, or nullptr where themes have none that fits
};

constexpr std::array entries{
    Entry{"brain", nullptr},
    Entry{"camera", "camera-photo-symbolic"},
    Entry{"checkmark.circle", "emblem-ok-symbolic"},
    Entry{"checkmark.square", "checkbox-checked-symbolic"},
    Entry{"clock", nullptr},
    Entry{"doc.text", "x-office-document-symbolic"},
    Entry{"exclamationmark.circle", "emblem-important-symbolic"},
    Entry{"exclamationmark.triangle", "dialog-warning-symbolic"},
    Entry{"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
    Entry{"gearshape", "preferences-system-symbolic"},
    Entry{"globe", "web-browser-symbolic"},
    Entry{"hand.raised", nullptr},
    Entry{"hourglass", nullptr},
    Entry{"internaldrive", "drive-harddisk-symbolic"},
    Entry{"lock", "changes-prevent-symbolic"},
    Entry{"lock.fill", "changes-prevent-symbolic"},
    Entry{"lock.open", "changes-allow-symbolic"},
    Entry{"mic", "audio-input-microphone-symbolic"},
    Entry{"note.text", "accessories-text-editor-symbolic"},
    Entry{"person", "avatar-default-symbolic"},
    Entry{"photo", "image-x-generic-symbolic"},
    Entry{"plus", "list-add-symbolic"},
    Entry{"record.circle", "media-record-symbolic"},
    Entry{"star", "starred-symbolic"},
    Entry{"star.fill", "starred-symbolic"},
    Entry{"text.alignleft", "format-justify-left-symbolic"},
    Entry{"textformat.size", nullptr},
    Entry{"timer", nullptr},
    Entry{"video", "camera-video-symbolic"},
};

const Entry* find(std::string_view symbol)
{
    for (const Entry& entry : entries) {
        if (entry.symbol == symbol)
            return &entry;
    }
    return nullptr;
}

} // namespace

const std::vector<std::string_view>& names()
{
    static const std::vector<std::string_view> all = [] {
        std::vector<std::string_view> list;
        for (const Entry& entry : entries)
            list.push_back(entry.symbol);
        return list;
    }();
    return all;
}

QIcon icon(std::string_view symbol)
{
    const Entry* entry = find(symbol);
    if (!entry)
        return {};
    static const bool loaded = (loadSymbolResources(), true);
    (void)loaded;
    const QIcon own(":/symbols/" + QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size())) + ".svg");
    return entry->themeName ? QIcon::fromTheme(QString::fromLatin1(entry->themeName), own) : own;
}

QPixmap pixmap(std::string_view symbol, int side, const QColor& color, qreal devicePixelRatio)
{
    const int pixels = static_cast<int>(std::lround(side * devicePixelRatio));
    const QString key = QString("quillmere-symbol|%1|%2|%3|%4")
                            .arg(QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size())))
                            .arg(pixels)
                            .arg(color.name(QColor::HexArgb))
                            .arg(devicePixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QPixmap drawn = icon(symbol).pixmap(pixels, pixels);
    if (drawn.isNull())
        return drawn;
    // A theme may hand back a smaller size than asked: centre it on a canvas of the full size.
    QPixmap canvas(pixels, pixels);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawPixmap((pixels - drawn.width()) / 2, (pixels - drawn.height()) / 2, drawn);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(canvas.rect(), color);
    painter.end();
    canvas.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, canvas);
    return canvas;
}

} // namespace quillmere::SymbolIcon
