#include "app/widgets/MiddleElidedLabel.h"

#include "app/widgets/TextFit.h"

#include <QFontMetrics>

#include <algorithm>

namespace quillmere {

namespace {

constexpr int preferredWidth = 400;

// The first and last characters of `text`, `kept` of them in all, around an ellipsis; never half of a
// surrogate pair on either side.
QString cutInMiddle(const QString& text, qsizetype kept)
{
    qsizetype head = (kept + 1) / 2;
    qsizetype tail = kept / 2;
    if (head > 0 && text.at(head - 1).isHighSurrogate())
        --head;
    if (tail > 0 && text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return text.left(head) + QStringLiteral("…") + text.right(tail);
}

} // namespace

MiddleElidedLabel::MiddleElidedLabel(int maxLines, QWidget* parent)
    : QLabel(parent)
    , m_maxLines(std::max(1, maxLines))
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void MiddleElidedLabel::setFullText(const QString& text)
{
    if (text == m_fullText && !this->text().isEmpty())
        return;
    m_fullText = text;
    relayout();
}

QStringList MiddleElidedLabel::lines(const QString& text, const QFont& font, int width, int maxLines, bool* cut)
{
    if (cut)
        *cut = false;
    if (width <= 0 || text.isEmpty())
        return {text};
    QStringList whole = wrappedLines(text, font, width);
    if (whole.size() <= maxLines)
        return whole;
    if (cut)
        *cut = true;
    // The most characters that still fit: fewer always fit as well.
    qsizetype fits = 0;
    qsizetype tooMany = text.size();
    while (tooMany - fits > 1) {
        const qsizetype middle = (fits + tooMany) / 2;
        if (wrappedLines(cutInMiddle(text, middle), font, width).size() <= maxLines)
            fits = middle;
        else
            tooMany = middle;
    }
    return wrappedLines(cutInMiddle(text, fits), font, width);
}

QSize MiddleElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int width = std::min(preferredWidth, metrics.horizontalAdvance(m_fullText) + 1);
    const auto count = static_cast<int>(lines(m_fullText, font(), width, m_maxLines).size());
    return {width, count * metrics.lineSpacing()};
}

QSize MiddleElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("…")), static_cast<int>(text().count('\n') + 1) * metrics.lineSpacing()};
}

void MiddleElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    relayout();
}

void MiddleElidedLabel::relayout()
{
    bool cut = false;
    const QString shown = lines(m_fullText, font(), contentsRect().width(), m_maxLines, &cut).join('\n');
    setToolTip(cut ? m_fullText : QString());
    if (shown != text()) {
        setText(shown);
        updateGeometry();
    }
}

} // namespace quillmere
