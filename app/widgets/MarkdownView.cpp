#include "app/widgets/MarkdownView.h"

#include "app/widgets/MarkdownHtml.h"
#include "app/widgets/MarkdownLink.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillmere {

namespace {

// Headings a step or two above the text rather than Qt's poster sizes; sizes are relative to the
// view's font, so the theme follows it.
const QString theme = QStringLiteral(
    "h1 { font-size: x-large; font-weight: 600; margin-top: 12px; margin-bottom: 6px; }"
    "h2 { font-size: large; font-weight: 600; margin-top: 10px; margin-bottom: 4px; }"
    "h3 { font-size: medium; font-weight: 600; margin-top: 8px; margin-bottom: 4px; }"
    "h4, h5, h6 { font-size: medium; font-weight: 600; font-style: italic; margin-top: 6px; margin-bottom: 2px; }"
    "p, ul, ol, pre, table { margin-top: 4px; margin-bottom: 4px; }"
    "table { border-collapse: collapse; border-width: 1px; border-style: solid; border-color: palette(mid); }"
    "th, td { padding: 2px 6px; border-width: 1px; border-style: solid; border-color: palette(mid); }"
    "code, pre { font-family: monospace; }");

} // namespace

MarkdownView::MarkdownView(QWidget* parent)
    : QTextBrowser(parent)
    , m_desktopHandler([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setSearchPaths({});
    setFrameShape(QFrame::NoFrame);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    document()->setDefaultStyleSheet(theme);
    connect(this, &QTextBrowser::anchorClicked, this, &MarkdownView::follow);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        m_heightForWidth.reset();
        updateGeometry();
    });
}

void MarkdownView::showMarkdown(const QString& markdown)
{
    const auto lineBreaks = m_keepsLineBreaks ? MarkdownHtml::LineBreaks::kept : MarkdownHtml::LineBreaks::joined;
    setHtml(QString::fromStdString(MarkdownHtml::render(markdown.toStdString(), lineBreaks)));
}

void MarkdownView::setThemeAddition(const QString& styleSheet)
{
    document()->setDefaultStyleSheet(theme + styleSheet);
}

void MarkdownView::setKeepsLineBreaks(bool keeps)
{
    m_keepsLineBreaks = keeps;
}

void MarkdownView::setLineLimit(int lines)
{
    m_lineLimit = std::max(0, lines);
    setVerticalScrollBarPolicy(m_lineLimit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    m_heightForWidth.reset();
    updateGeometry();
}

void MarkdownView::setDesktopHandler(DesktopHandler handler)
{
    m_desktopHandler = std::move(handler);
}

QVariant MarkdownView::loadResource(int, const QUrl&)
{
    return {};
}

bool MarkdownView::hasHeightForWidth() const
{
    return true;
}

int MarkdownView::heightForWidth(int width) const
{
    if (m_heightForWidth && m_heightForWidth->first == width)
        return m_heightForWidth->second;
    // Lay out a copy: the shown document keeps the width of the view as it is now.
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setDefaultFont(document()->defaultFont());
    const int frame = 2 * frameWidth();
    copy->setTextWidth(std::max(1, width - frame));
    double contentHeight = copy->size().height();
    if (m_lineLimit) {
        // The bottom of the last display line allowed, counting wrapped lines in every block.
        int lines = 0;
        for (QTextBlock block = copy->begin(); block.isValid() && lines < m_lineLimit; block = block.next()) {
            const QTextLayout* blockLayout = block.layout();
            for (int i = 0; blockLayout && i < blockLayout->lineCount() && lines < m_lineLimit; ++i, ++lines) {
                if (lines + 1 == m_lineLimit)
                    contentHeight = std::min(contentHeight,
                                             blockLayout->position().y() + blockLayout->lineAt(i).rect().bottom());
            }
        }
    }
    const int height = frame + static_cast<int>(std::ceil(contentHeight));
    m_heightForWidth = {width, height};
    return height;
}

QSize MarkdownView::sizeHint() const
{
    const int width = QTextBrowser::sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize MarkdownView::minimumSizeHint() const
{
    return {QTextBrowser::minimumSizeHint().width(), 0};
}

void MarkdownView::changeEvent(QEvent* event)
{
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_heightForWidth.reset();
        updateGeometry();
    }
}

void MarkdownView::follow(const QUrl& url)
{
    const MarkdownLink link = MarkdownLink::of(url);
    if (link.target == MarkdownLink::Target::desktop && m_desktopHandler)
        m_desktopHandler(url);
    else if (link.target == MarkdownLink::Target::citation)
        Q_EMIT citationActivated(link.citation);
}

} // namespace quillmere
