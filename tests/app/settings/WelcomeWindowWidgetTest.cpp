#include "app/settings/WelcomeWindow.h"

#include "app/settings/PermissionMonitor.h"
#include "app/settings/WelcomeModel.h"
#include "core/settings/SettingsStore.h"
#include "tests/app/settings/SettingsFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

class WelcomeWindowWidgetTest : public SettingsFixture {
protected:
    static std::vector<std::string> names(QWidget& widget)
    {
        std::vector<std::string> result;
        for (QLabel* label : widget.findChildren<QLabel*>()) {
            result.push_back(label->text().toStdString());
            if (!label->accessibleName().isEmpty())
                result.push_back(label->accessibleName().toStdString());
        }
        return result;
    }
};

TEST_F(WelcomeWindowWidgetTest, showsTheStepsWithTheirState)
{
    platform->systemAccess.display = false;
    startFresh();
    WelcomeWindow window(context());
    EXPECT_EQ(window.windowTitle(), "Welcome to Quillmere");
    ASSERT_TRUE(settleUntil([&] { return !window.findChildren<PermissionMonitor*>().front()->isChecking(); }));
    const auto shown = names(window);
    EXPECT_THAT(shown, Contains("Grant permissions"));
    EXPECT_THAT(shown, Contains("Screen Recording: Missing"));
    EXPECT_THAT(shown, Contains("Not configured"));
    EXPECT_THAT(shown, Contains("Using the defaults"));
    // Clipping needs the link to the browsers first, which the welcome window leaves to the user.
    EXPECT_THAT(shown, Contains(HasSubstr("select Connect in Settings → Web Clips")));
    EXPECT_TRUE(window.getStartedButton()->isEnabled());
}

TEST_F(WelcomeWindowWidgetTest, aboutMeIsWrittenToTheSettings)
{
    startFresh();
    WelcomeWindow window(context());
    QTest::keyClicks(window.aboutMe(), "I teach maths.");
    EXPECT_EQ(SettingsStore::read(data).userContext, "I teach maths.");
}

TEST_F(WelcomeWindowWidgetTest, getStartedCompletesTheSetupStartsRecordingAndClosesTheWindow)
{
    showWindow(1, "Editor", "draft.txt");
    platform->desktop.windows.activate(1);
    startFresh();
    RecordingShell shell;
    model->registerWindowActions(shell);
    WelcomeWindow window(context());
    ASSERT_TRUE(model->isSetupPending());
    window.getStartedButton()->click();
    EXPECT_FALSE(model->isSetupPending());
    EXPECT_EQ(platform->defaults.text("firstRunSetupState"), "complete");
    EXPECT_THAT(shell.calls, Contains("open overview"));
    EXPECT_THAT(shell.calls, Contains("dismiss intro"));
    ASSERT_TRUE(recordFirstSpan());
    EXPECT_THAT(spans(), ::testing::ElementsAre(Row{"Editor", "draft.txt", "NULL"}));
}

TEST_F(WelcomeWindowWidgetTest, showsNothingWithoutSettings)
{
    writeSettingsFile();
    platform->defaults.setText("dataDirectory", "/proc/not-a-data-folder");
    start();
    ASSERT_EQ(model->settingsStore(), nullptr);
    WelcomeWindow window(context());
    EXPECT_EQ(window.getStartedButton(), nullptr);
}

} // namespace
