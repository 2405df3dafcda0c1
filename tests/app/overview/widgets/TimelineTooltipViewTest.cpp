#include "app/overview/TimelineTooltipView.h"
#include "app/widgets/DigitFont.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QLabel>

namespace quillmere::test {
namespace {

using Style = TimelineTooltip::Style;

QStringList names(const TimelineTooltipView& view)
{
    QStringList result;
    for (const QLabel* label : view.lineLabels())
        result << label->objectName();
    return result;
}

TEST(TimelineTooltipView, drawsEachLineInTheStyleOfItsKind)
{
    TimelineTooltipView view;
    const std::string url = "https://docs.example.org/a/very/long/path/that/cannot/fit/on/one/line/of/the/card/"
                            "whatever/font/is/used/end.html";
    view.setLines({{Style::heading, "Firefox"},
                   {Style::body, "Release notes"},
                   {Style::secondary, url},
                   {Style::time, "09:05\u201310:40"}});
    ASSERT_THAT(names(view), testing::ElementsAre("heading", "body", "secondary", "time"));
    const auto labels = view.lineLabels();
    const QLabel& heading = *labels[0];
    const QLabel& body = *labels[1];
    const QLabel& link = *labels[2];
    const QLabel& time = *labels[3];

    // A headline above the default font, captions below it.
    EXPECT_GT(heading.font().pointSizeF(), body.font().pointSizeF());
    EXPECT_GE(heading.font().weight(), QFont::DemiBold);
    EXPECT_LT(link.font().pointSizeF(), body.font().pointSizeF());
    EXPECT_LT(time.font().pointSizeF(), body.font().pointSizeF());
    EXPECT_TRUE(hasMonospacedDigits(time.font()));
    // The URL keeps both ends on one line, cut in its middle, in a quieter colour.
    EXPECT_FALSE(link.wordWrap());
    EXPECT_TRUE(link.text().startsWith("https://docs.example.org"));
    EXPECT_TRUE(link.text().endsWith("end.html"));
    EXPECT_TRUE(link.text().contains(QStringLiteral("…")));
    EXPECT_LT(link.palette().color(QPalette::WindowText).alphaF(), 1.0);
    EXPECT_EQ(view.width(), TimelineTooltipView::fixedWidth);
    for (const QLabel* label : labels)
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(TimelineTooltipView, showsMeetingNotesInAMonospacedDesignAndANoteUnderItsSymbol)
{
    TimelineTooltipView view;
    view.setLines({{Style::noteHeading, "Note"}, {Style::monospacedNotes, "- [ ] Ana writes release notes"}});
    const auto labels = view.lineLabels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("\u270e Note"));
    EXPECT_TRUE(QFontInfo(labels[1]->font()).fixedPitch());
    // A new hover replaces every line.
    view.setLines({{Style::heading, "Idle"}});
    EXPECT_THAT(names(view), testing::ElementsAre("heading"));
}

} // namespace
} // namespace quillmere::test
