#pragma once

#include <QTextBrowser>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace quillmere {

// Shows Markdown from any source (model replies, notes, clipped pages) as rich text, as tall as its
// content at the width it is given. Showing a text never sends anything anywhere: no resource is ever
// loaded (an image shows its alt text), and the view never follows a link itself. A clicked http, https
// or mailto link goes to the desktop handler, a citation link to citationActivated; others do nothing.
class MarkdownView : public QTextBrowser {
    Q_OBJECT

public:
    explicit MarkdownView(QWidget* parent = nullptr);

    // The one way to show outside text here: setHtml, setMarkdown and setSource would bypass the renderer.
    void showMarkdown(const QString& markdown);

    // Rules laid over the view's own theme for the texts shown from now on (headings of a digest, say).
    void setThemeAddition(const QString& styleSheet);

    // Whether each line of a paragraph stays a line (a note as typed) or lines join as Markdown has
    // them; for the texts shown from now on.
    void setKeepsLineBreaks(bool keeps);
    // At most this many display lines tall (wrapped lines count), the rest cut off; 0 shows all.
    void setLineLimit(int lines);

    // Where http, https and mailto links go; the desktop's own handler (QDesktopServices) unless set.
    using DesktopHandler = std::function<void(const QUrl&)>;
    void setDesktopHandler(DesktopHandler handler);

    // Answers nothing, for every address: nothing is read from the network, the disk or resources.
    QVariant loadResource(int type, const QUrl& name) override;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A "quillmere-cite:<number>" link was clicked; the number is unchecked.
    void citationActivated(std::int64_t number);

protected:
    void changeEvent(QEvent* event) override;

private:
    void follow(const QUrl& url);

    DesktopHandler m_desktopHandler;
    int m_lineLimit = 0;
    bool m_keepsLineBreaks = false;
    mutable std::optional<std::pair<int, int>> m_heightForWidth;
};

} // namespace quillmere
