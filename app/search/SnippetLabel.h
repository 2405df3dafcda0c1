#pragma once

#include <QLabel>

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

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
    // The heights of the last widths asked: a list in a scroll area is laid out at its width with and
    // without the scroll bar, one after the other.
    mutable std::array<std::pair<int, int>, 4> m_heightForWidth{};
    mutable std::size_t m_nextHeight = 0;
    mutable std::optional<QSize> m_sizeHint;
    mutable std::optional<QSize> m_minimumSizeHint;
};

} // namespace quillmere
