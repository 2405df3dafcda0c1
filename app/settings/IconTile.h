#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

namespace quillmere {

// A rounded square filled with a gradient of its tint, with a white icon in the middle: the mark of
// every settings pane and welcome step.
class IconTile final : public QWidget {
    Q_OBJECT

public:
    // `fallback`, a letter or two, stands in for an icon the theme does not have.
    IconTile(const QString& iconName, const QColor& tint, int size, const QString& fallback, QWidget* parent = nullptr);

    void setTint(const QColor& tint);
    // A tile drawn into a pixmap, for list rows.
    static QIcon icon(const QString& iconName, const QColor& tint, int size, const QString& fallback);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_iconName;
    QColor m_tint;
    int m_size;
    QString m_fallback;
};

} // namespace quillmere
