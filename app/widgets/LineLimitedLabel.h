#pragma once

#include <QLabel>
#include <QStringList>

namespace quillmere {

// A label of plain text wrapped to its width at word boundaries and shown in whole lines, at most a
// given number of them: when the text goes on, the last line shown ends in "…" and the whole text is
// the tooltip. Its height follows its width, so a layout never cuts a line through.
class LineLimitedLabel final : public QLabel {
    Q_OBJECT

public:
    explicit LineLimitedLabel(int maxLines, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }

    // The lines `text` takes at `width` in `font`, at most `maxLines`; `cut` tells whether the text
    // goes on past the last of them. Line breaks in the text are kept.
    static QStringList lines(const QString& text, const QFont& font, int width, int maxLines, bool* cut = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    const int m_maxLines;
    QString m_fullText;
};

} // namespace quillmere
