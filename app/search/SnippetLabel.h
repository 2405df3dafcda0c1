#pragma once

#include <QLabel>

#include <optional>

namespace quillmere {

// The excerpt of a hit: rich text wrapped to at most three lines. Its text is set once, when it is made.
// A wrapped rich-text label lays its text out again for every size question a layout asks, several
// per row and width; this one keeps the answers until its font or style changes.
class SnippetLabel final : public QLabel {
    Q_OBJECT

public:
    SnippetLabel(const QString& html, QWidget* parent);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    mutable std::optional<std::pair<int, int>> m_heightForWidth; // the last width asked and its height
    mutable std::optional<QSize> m_sizeHint;
    mutable std::optional<QSize> m_minimumSizeHint;
};

} // namespace quillmere
