#pragma once

#include <QLabel>
#include <QStringList>

namespace quillmere {

// A label of plain text that breaks its text anywhere to fit its width and, when that needs more than
// a given number of lines, cuts the text in its middle ("…") until it fits, so both ends stay readable
// (a path keeps its root and its last folders). The whole text is its tooltip while it is cut.
class MiddleElidedLabel final : public QLabel {
    Q_OBJECT

public:
    explicit MiddleElidedLabel(int maxLines, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }

    // The lines `text` takes at `width` in `font`, cut in its middle to at most `maxLines` lines;
    // `cut` tells whether it had to be.
    static QStringList lines(const QString& text, const QFont& font, int width, int maxLines, bool* cut = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    const int m_maxLines;
    QString m_fullText;
};

} // namespace quillmere
