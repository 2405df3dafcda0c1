#include "app/search/SnippetLabel.h"
#include "app/search/SnippetText.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace quillmere::test {
namespace {

// The snippet lays its text out itself, once per width: it must take the height a rich-text label of
// the same text takes at every width, from one line up to the three it shows.
TEST(SnippetLabelTest, takesTheHeightOfARichTextLabelAtEveryWidth)
{
    const QString text = SnippetText::highlighted(
        "The budget review moved to Thursday; bring the budget figures for the second quarter and the notes "
        "from the meeting with finance, which ran long.",
        {{4, 10}, {49, 55}}, QColor(20, 20, 20));
    QWidget parent;
    SnippetLabel snippet(text, &parent);
    QLabel label(&parent);
    label.setTextFormat(Qt::RichText);
    label.setWordWrap(true);
    label.setText(text);
    for (const int width : {60, 150, 240, 400, 700, 2000}) {
        EXPECT_EQ(snippet.heightForWidth(width), label.heightForWidth(width)) << width;
    }
    EXPECT_GT(snippet.heightForWidth(150), snippet.heightForWidth(2000));
    EXPECT_EQ(snippet.maximumHeight(), 3 * snippet.fontMetrics().lineSpacing() + 2);
}

TEST(SnippetLabelTest, keepsItsRichTextAndReadsAsItsPlainText)
{
    const QString text = SnippetText::highlighted("Budget line 2", {{0, 6}}, QColor(20, 20, 20));
    SnippetLabel snippet(text, nullptr);
    EXPECT_EQ(snippet.text(), text);
    EXPECT_EQ(snippet.accessibleName(), "Budget line 2");
}

} // namespace
} // namespace quillmere::test
