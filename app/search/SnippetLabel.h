#pragma once

#include <QString>
#include <QTextDocument>
#include <QWidget>

#include <array>
#include <cstddef>
#include <utility>

namespace quillmere {

// The excerpt of a hit: rich text wrapped at word boundaries, as a label shows it, cut after three
// lines. Its text is set once, when it is made, and laid out once for each width a layout asks about:
// a rich-text QLabel lays its text out again, and shapes it anew, for every size question (several
// per row and pass), which held the window on a long list of results.
class SnippetLabel final : public QWidget {
    Q_OBJECT

public:
    SnippetLabel(const QString& html, QWidget* parent);

    // The rich text shown.
    const QString& text() const { return m_html; }

    // The height of the text laid out at that width; the label is no taller than three lines.
    int heightForWidth(int width) const override;
    // One line at the width of eighty characters, and no narrower than nothing: the list gives the
    // label its width, and heightForWidth() its height.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut(int width) const;

    QString m_html;
    mutable QTextDocument m_document;
    // The heights of the last widths asked: a layout asks at the width it gives the label and at the
    // one its size hint would have, again at every pass.
    mutable std::array<std::pair<int, int>, 4> m_heights{};
    mutable std::size_t m_nextHeight = 0;
};

} // namespace quillmere
