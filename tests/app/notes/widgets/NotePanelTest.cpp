#include "tests/app/notes/QStringPrinter.h"
#include "app/notes/NotePanel.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <vector>

namespace quillmere {
namespace {

class NotePanelTest : public ::testing::Test {
protected:
    NotePanel panel{nullptr, [this](std::optional<QString> text) { answers.push_back(std::move(text)); }};
    std::vector<std::optional<QString>> answers;
};

TEST_F(NotePanelTest, returnHandsOverTheTypedTextOnce)
{
    panel.present();
    QTest::keyClicks(panel.field(), QStringLiteral("Found the bug"));
    QTest::keyClick(panel.field(), Qt::Key_Return);
    QTest::keyClick(panel.field(), Qt::Key_Escape);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], QStringLiteral("Found the bug"));
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(NotePanelTest, returnInAnEmptyFieldHandsOverAnEmptyText)
{
    panel.present();
    QTest::keyClick(panel.field(), Qt::Key_Return);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], QString());
    EXPECT_TRUE(answers[0].has_value());
}

TEST_F(NotePanelTest, escapeInTheFieldSkipsAndLaterSavesDoNothing)
{
    panel.present();
    QTest::keyClicks(panel.field(), QStringLiteral("half"));
    QTest::keyClick(panel.field(), Qt::Key_Escape);
    panel.save();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::nullopt);
    EXPECT_EQ(panel.field()->text(), QStringLiteral("half"));
}

} // namespace
} // namespace quillmere
