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
    if (!m_heightForWidth || m_heightForWidth->first != width)
        m_heightForWidth.emplace(width, QLabel::heightForWidth(width));
    return m_heightForWidth->second;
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
        m_heightForWidth.reset();
        m_sizeHint.reset();
        m_minimumSizeHint.reset();
    }
    QLabel::changeEvent(event);
}

} // namespace quillmere
