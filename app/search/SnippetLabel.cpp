#include "app/search/SnippetLabel.h"

#include <QEvent>

namespace quillmere {

SnippetLabel::SnippetLabel(const QString& html, QWidget* parent)
    : QLabel(parent)
{
    setObjectName("hitSnippet");
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setText(html);
    setForegroundRole(QPalette::PlaceholderText);
    setMaximumHeight(3 * fontMetrics().lineSpacing() + 2);
}

int SnippetLabel::heightForWidth(int width) const
{
    // Heights are at least one line, so 0 marks an empty place.
    for (const auto& [known, height] : m_heightForWidth) {
        if (height > 0 && known == width)
            return height;
    }
    const int height = QLabel::heightForWidth(width);
    m_heightForWidth[m_nextHeight] = {width, height};
    m_nextHeight = (m_nextHeight + 1) % m_heightForWidth.size();
    return height;
}

QSize SnippetLabel::sizeHint() const
{
    if (!m_sizeHint)
        m_sizeHint = QLabel::sizeHint();
    return *m_sizeHint;
}

QSize SnippetLabel::minimumSizeHint() const
{
    if (!m_minimumSizeHint)
        m_minimumSizeHint = QLabel::minimumSizeHint();
    return *m_minimumSizeHint;
}

void SnippetLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_heightForWidth = {};
        m_sizeHint.reset();
        m_minimumSizeHint.reset();
    }
    QLabel::changeEvent(event);
}

} // namespace quillmere
