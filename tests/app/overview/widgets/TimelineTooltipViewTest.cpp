#include "app/overview/TimelineTooltipView.h"
#include "app/widgets/DigitFont.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QLabel>
#include <QWidget>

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

// A card on screen takes its new lines at once, each whole inside it: a label added to a shown card
// used to appear only a turn of the loop later, after the card had taken the size of an empty one.
TEST(TimelineTooltipView, aShownCardShowsItsNewLinesAtOnceAndWhole)
{
    QWidget host;
    host.resize(800, 400);
    auto* view = new TimelineTooltipView(&host);
    host.show();
    view->setLines({{Style::heading, "Bank"}, {Style::body, "Accounts"}, {Style::time, "12:00\u201312:30"}});
    view->setLines({{Style::heading, "Text Editor"},
                    {Style::body, "plan.md \u2014 the release plan for March with the installer, the translations and "
                                  "the notes for the press"},
                    {Style::time, "12:30\u201313:00"}});

    const auto labels = view->lineLabels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0]->text(), "Text Editor");
    int needed = 0;
    for (const QLabel* label : labels) {
        EXPECT_TRUE(label->isVisible()) << label->text().toStdString();
        EXPECT_TRUE(view->contentsRect().contains(label->geometry())) << label->text().toStdString();
        const int whole = label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_GE(label->height(), whole) << label->text().toStdString();
        needed += whole;
    }
    // The title wraps onto a second line, and the card is as tall as its lines.
    EXPECT_GT(labels[1]->height(), labels[1]->fontMetrics().lineSpacing());
    EXPECT_GE(view->height(), needed);
}

} // namespace
} // namespace quillmere::test
