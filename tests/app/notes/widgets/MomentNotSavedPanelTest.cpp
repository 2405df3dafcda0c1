#include "tests/app/notes/QStringPrinter.h"
#include "app/notes/MomentNotSavedPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <string>

namespace quillmere {
namespace {

using namespace std::chrono_literals;

// The program the person works in, with the keyboard before the moment is marked.
class MomentNotSavedPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        front.show();
        front.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
    }

    QLineEdit front;
    MomentNotSavedPanel panel{nullptr, QStringLiteral("/data/marked/2025-12-06 is a symbolic link")};
};

TEST_F(MomentNotSavedPanelTest, saysWhyAndKeepsWhatIsTypedFromTheWindowInFront)
{
    panel.present();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    EXPECT_EQ(panel.message(), QStringLiteral("Could not save this moment: /data/marked/2025-12-06 is a symbolic link"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("rm -rf build"));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(front.text(), QString());
}

class ClosingKey : public MomentNotSavedPanelTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(ClosingKey, closesThePanelAndGoesNowhereElse)
{
    panel.present();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    QTest::keyClick(QApplication::focusWidget(), GetParam());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(front.text(), QString());
}

INSTANTIATE_TEST_SUITE_P(Keys, ClosingKey, ::testing::Values(Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter));

TEST(MomentNotSavedPanelQuietTest, closesByItselfWhenNoKeyComes)
{
    MomentNotSavedPanel panel(nullptr, QStringLiteral("No display to capture"), 5ms);
    panel.present();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.isVisible(); }, 2000));
}

} // namespace
} // namespace quillmere
