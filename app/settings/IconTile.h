#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

#include <string>
#include <string_view>

namespace quillmere {

// A rounded square filled with a gradient of its tint, with a white symbol (SymbolIcon's names) in the
// middle: the mark of every settings pane and welcome step.
class IconTile final : public QWidget {
    Q_OBJECT

public:
    IconTile(std::string_view symbol, const QColor& tint, int size, QWidget* parent = nullptr);

    void setTint(const QColor& tint);
    // A tile drawn into a pixmap, for list rows.
    static QIcon icon(std::string_view symbol, const QColor& tint, int size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_symbol;
    QColor m_tint;
    int m_size;
};

} // namespace quillmere
