#include "app/widgets/LineLimitedLabel.h"
#include "app/widgets/TextFit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

namespace quillmere {
namespace {

const QString note = QStringLiteral("Whiteboard sketch of the cache design with the two layers, the eviction rules and "
                                    "who owns the migration after the release");

struct LinesCase {
    const char* name;
    QString text;
    int maxLines;
    QStringList expected; // empty: checked by the rules below only
    bool cut;
};

class LineLimitedLabelLines : public testing::TestWithParam<LinesCase> {};

TEST_P(LineLimitedLabelLines, wrapsAtWordsIntoWholeLinesAndEndsACutTextInAnEllipsis)
{
    const LinesCase& c = GetParam();
    const QFont font = QApplication::font();
    const int width = 160;
    bool cut = !c.cut;
    const QStringList shown = LineLimitedLabel::lines(c.text, font, width, c.maxLines, &cut);
    EXPECT_EQ(cut, c.cut);
    if (!c.expected.isEmpty())
        EXPECT_EQ(shown, c.expected);
    EXPECT_LE(shown.size(), c.maxLines);
    for (const QString& line : shown)
        EXPECT_LE(neededWidth(font, line), width) << line.toStdString();
    EXPECT_EQ(shown.back().endsWith(QStringLiteral("…")), c.cut) << shown.back().toStdString();
    if (!c.cut)
        EXPECT_EQ(shown.join(' ').simplified(), QString(c.text).replace('\n', ' ').simplified());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineLimitedLabelLines,
    testing::Values(LinesCase{"short", QStringLiteral("Friday"), 2, {QStringLiteral("Friday")}, false},
                    LinesCase{"longNote", note, 2, {}, true},
                    LinesCase{"longNoteInMoreLines", note, 12, {}, false},
                    LinesCase{"breaksKept", QStringLiteral("milk\neggs\nbread\nbutter"), 3,
                              {QStringLiteral("milk"), QStringLiteral("eggs"), QStringLiteral("bread…")}, true},
                    LinesCase{"oneLongWord", QString(200, 'q'), 2, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// In a column, the label is as tall as the whole lines it shows: none is cut through.
TEST(LineLimitedLabel, takesTheHeightOfItsWholeLinesInAColumn)
{
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    auto* label = new LineLimitedLabel(2, &column);
    label->setFullText(note);
    layout->addWidget(label);
    layout->addStretch(1);
    column.resize(180, 400);
    column.show();
    QApplication::processEvents();

    EXPECT_EQ(label->text().count('\n'), 1) << label->text().toStdString();
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("…")));
    EXPECT_EQ(label->height(), 2 * label->fontMetrics().lineSpacing());
    EXPECT_EQ(label->toolTip(), note);
    EXPECT_EQ(label->fullText(), note);

    // Wide enough for the whole note, it shows all of it and no tooltip.
    column.resize(2000, 400);
    QApplication::processEvents();
    EXPECT_EQ(label->text(), note);
    EXPECT_EQ(label->height(), label->fontMetrics().lineSpacing());
    EXPECT_TRUE(label->toolTip().isEmpty());
}

} // namespace
} // namespace quillmere
