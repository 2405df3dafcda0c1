#include "app/overview/PlainToolTip.h"

#include <gtest/gtest.h>

#include <QTextDocument>

namespace quillmere {
namespace {

TEST(PlainToolTipTest, showsMarkupInOutsideTextAsWritten)
{
    for (const QString text : {"Release <b>notes</b>", "<img src=\"https://tracker.example/p.gif\">", "a & b < c",
                               "plan.md", "Zeile\nzwei"}) {
        const QString tip = plainToolTip(text);
        // Qt shows a tooltip that looks like markup as rich text.
        ASSERT_TRUE(Qt::mightBeRichText(tip));
        QTextDocument shown;
        shown.setHtml(tip);
        EXPECT_EQ(shown.toPlainText().simplified(), text.simplified()) << text.toStdString();
        EXPECT_FALSE(shown.toHtml().contains("<img")) << text.toStdString();
    }
    EXPECT_TRUE(plainToolTip("").isEmpty());
}

} // namespace
} // namespace quillmere
