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
    IconTile(const QString& iconName, const QColor& tint, int size, QWidget* parent = nullptr);

    void setTint(const QColor& tint);
    // A tile drawn into a pixmap, for list rows.
    static QIcon icon(const QString& iconName, const QColor& tint, int size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_iconName;
    QColor m_tint;
    int m_size;
};

} // namespace quillmere
