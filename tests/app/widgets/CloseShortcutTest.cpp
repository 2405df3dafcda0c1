#include "app/widgets/CloseShortcut.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quillmere;

namespace {

// A window with a field to type in and a rule for closing: it counts the requests and refuses while told to.
class RuledWindow final : public QWidget {
public:
    RuledWindow()
        : field(new QLineEdit)
    {
        (new QVBoxLayout(this))->addWidget(field);
        addCloseShortcut(*this);
    }

    void showActive()
    {
        show();
        activateWindow();
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(this));
    }

    QLineEdit* field;
    int closeRequests = 0;
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeRequests;
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

TEST(CloseShortcutTest, ctrlWInAFieldClosesItsWindowThroughTheWindowsOwnRule)
{
    RuledWindow window;
    ASSERT_NO_FATAL_FAILURE(window.showActive());
    QTest::keyClick(window.field, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(window.closeRequests, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.field->text(), "");
}

TEST(CloseShortcutTest, aWindowWhoseRuleRefusesStaysOpen)
{
    RuledWindow window;
    window.refuse = true;
    ASSERT_NO_FATAL_FAILURE(window.showActive());
    QTest::keyClick(window.field, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(window.closeRequests, 1);
    EXPECT_TRUE(window.isVisible());
}

TEST(CloseShortcutTest, closesOnlyTheWindowTheKeyIsPressedIn)
{
    RuledWindow behind;
    ASSERT_NO_FATAL_FAILURE(behind.showActive());
    RuledWindow front;
    ASSERT_NO_FATAL_FAILURE(front.showActive());
    QTest::keyClick(front.field, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(front.isVisible());
    EXPECT_TRUE(behind.isVisible());
    EXPECT_EQ(behind.closeRequests, 0);
}

} // namespace
