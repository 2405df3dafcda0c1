#pragma once

#include <QLabel>

namespace quillmere {

// A one-line label of plain text cut in the middle with "…" where its width is too small, so both the
// start and the end of a long name stay readable; text() stays the whole text.
class MiddleElidedLabel final : public QLabel {
    Q_OBJECT

public:
    explicit MiddleElidedLabel(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as it is drawn at the label's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillmere
