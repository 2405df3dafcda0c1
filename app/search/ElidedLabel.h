#pragma once

#include <QLabel>

namespace quillmere {

// A one-line label of plain text that ends in "…" where its width cuts it; text() stays the whole text.
class ElidedLabel final : public QLabel {
    Q_OBJECT

public:
    ElidedLabel(const QString& text, QWidget* parent);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillmere
