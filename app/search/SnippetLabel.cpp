#include "app/search/SnippetLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTextFrame>

#include <algorithm>
#include <cmath>

namespace quillmere {

SnippetLabel::SnippetLabel(const QString& html, QWidget* parent)
    : QWidget(parent)
    , m_html(html)
{
    setObjectName("hitSnippet");
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::Label);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setForegroundRole(QPalette::PlaceholderText);
    m_document.setUndoRedoEnabled(false);
    m_document.setDefaultFont(font());
    m_document.setDocumentMargin(0);
    QTextOption option = m_document.defaultTextOption();
    option.setAlignment(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    m_document.setDefaultTextOption(option);
    m_document.setHtml(html);
    setAccessibleName(m_document.toPlainText());
    setMaximumHeight(3 * fontMetrics().lineSpacing() + 2);
}

void SnippetLabel::layOut(int width) const
{
    // Every width set lays the document out again, the same one too.
    const qreal textWidth = std::max(width, 0);
    if (m_document.textWidth() != textWidth)
        m_document.setTextWidth(textWidth);
}

int SnippetLabel::heightForWidth(int width) const
{
    // Heights are at least one line, so 0 marks an empty place.
    for (const auto& [known, height] : m_heights) {
        if (height > 0 && known == width)
            return height;
    }
    layOut(width);
    const int height = static_cast<int>(std::ceil(m_document.size().height()));
    m_heights[m_nextHeight] = {width, height};
    m_nextHeight = (m_nextHeight + 1) % m_heights.size();
    return height;
}

QSize SnippetLabel::sizeHint() const
{
    return {fontMetrics().averageCharWidth() * 80, fontMetrics().lineSpacing()};
}

QSize SnippetLabel::minimumSizeHint() const
{
    return {0, fontMetrics().lineSpacing()};
}

void SnippetLabel::paintEvent(QPaintEvent*)
{
    layOut(width());
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    if (isEnabled())
        context.palette.setColor(QPalette::Text, context.palette.color(foregroundRole()));
    // Centred in a label taller than its text, and cut at the bottom of one shorter than it.
    const qreal top = std::max((height() - m_document.size().height()) / 2, qreal(0));
    painter.translate(0, top);
    painter.setClipRect(QRectF(0, 0, width(), height() - top));
    m_document.documentLayout()->draw(&painter, context);
}

void SnippetLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m_heights = {};
        m_document.setDefaultFont(font());
        setMaximumHeight(3 * fontMetrics().lineSpacing() + 2);
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace quillmere
