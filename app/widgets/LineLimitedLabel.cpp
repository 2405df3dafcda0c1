#include "app/widgets/LineLimitedLabel.h"

#include "app/widgets/TextFit.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace quillmere {

namespace {

constexpr int preferredLineWidth = 400;

// The line shortened from its end until it and an ellipsis fit; never half of a surrogate pair.
QString withEllipsis(QString line, const QFont& font, int width)
{
    const QString ellipsis = QStringLiteral("…");
    while (!line.isEmpty() && neededWidth(font, line + ellipsis) > width) {
        line.chop(line.size() >= 2 && line.at(line.size() - 1).isLowSurrogate() ? 2 : 1);
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    return line + ellipsis;
}

} // namespace

LineLimitedLabel::LineLimitedLabel(int maxLines, QWidget* parent)
    : QLabel(parent)
    , m_maxLines(std::max(1, maxLines))
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void LineLimitedLabel::setFullText(const QString& text)
{
    if (text == m_fullText && !this->text().isEmpty())
        return;
    m_fullText = text;
    relayout();
}

QStringList LineLimitedLabel::lines(const QString& text, const QFont& font, int width, int maxLines, bool* cut)
{
    if (cut)
        *cut = false;
    if (width <= 0 || text.isEmpty())
        return {text};
    QStringList shown = wrappedLines(text, font, width);
    if (shown.size() <= maxLines)
        return shown;
    if (cut)
        *cut = true;
    shown.erase(shown.begin() + maxLines, shown.end());
    shown.back() = withEllipsis(shown.back(), font, width);
    return shown;
}

int LineLimitedLabel::heightForWidth(int width) const
{
    const auto count = static_cast<int>(lines(m_fullText, font(), width - contentsMargins().left() - contentsMargins().right(),
                                              m_maxLines)
                                            .size());
    return count * fontMetrics().lineSpacing() + contentsMargins().top() + contentsMargins().bottom();
}

QSize LineLimitedLabel::sizeHint() const
{
    int widest = 0;
    for (const QString& paragraph : m_fullText.split(QLatin1Char('\n')))
        widest = std::max(widest, neededWidth(font(), paragraph));
    const int width = std::min(preferredLineWidth, widest) + contentsMargins().left() + contentsMargins().right();
    return {width, heightForWidth(width)};
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    return {neededWidth(font(), QStringLiteral("…")), fontMetrics().lineSpacing()};
}

void LineLimitedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

void LineLimitedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    relayout();
}

void LineLimitedLabel::relayout()
{
    // Until a layout or a caller gives it a size, the label holds its whole text.
    const int width = testAttribute(Qt::WA_Resized) ? contentsRect().width() : 0;
    bool cut = false;
    const QString shown = lines(m_fullText, font(), width, m_maxLines, &cut).join(QLatin1Char('\n'));
    setToolTip(cut ? m_fullText : QString());
    if (shown != text()) {
        setText(shown);
        updateGeometry();
    }
}

} // namespace quillmere
