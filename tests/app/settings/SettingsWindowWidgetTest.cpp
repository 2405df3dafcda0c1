#include "app/settings/PermissionMonitor.h"
#include "app/settings/SettingsWindow.h"

#include "app/settings/GeneralPane.h"
#include "app/settings/PaneHeader.h"
#include "app/settings/PromptSectionsDialog.h"
#include "app/settings/PromptsPane.h"
#include "app/settings/StoragePane.h"
#include "app/settings/WelcomeWindow.h"
#include "core/settings/SettingsStore.h"
#include "tests/app/settings/SettingsFixture.h"
#include "tests/app/settings/SlowSystemAccess.h"
#include "tests/support/UnqueuedTime.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::HasSubstr;

namespace {

class SettingsWindowWidgetTest : public SettingsFixture {
protected:
    // The title shown at the top of the pane.
    std::string paneTitle(SettingsWindow& window)
    {
        if (!window.pane())
            return {};
        auto* label = window.pane()->findChild<QLabel*>("paneTitle");
        return label ? label->text().toStdString() : std::string();
    }
    std::string rowText(SettingsWindow& window, const QString& title)
    {
        for (int row = 0; row < window.sidebar()->count(); ++row) {
            const QString text = window.sidebar()->item(row)->text();
            if (text.startsWith(title))
                return text.toStdString();
        }
        return {};
    }
};

TEST_F(SettingsWindowWidgetTest, everyPaneBuildsWithItsHeader)
{
    startFresh();
    SettingsWindow window(context());
    for (SettingsPane pane : SettingsPanes::all) {
        window.model().select(pane);
        EXPECT_EQ(paneTitle(window), SettingsPanes::title(pane)) << SettingsPanes::rawValue(pane);
        EXPECT_EQ(window.sidebar()->currentItem()->text().toStdString().rfind(std::string(SettingsPanes::title(pane)), 0), 0u);
    }
}

TEST_F(SettingsWindowWidgetTest, opensOnTheStoredPaneAndKeepsItWhenEmptySpaceIsClicked)
{
    startFresh();
    platform->defaults.setText("settings.pane", "voice");
    SettingsWindow window(context());
    EXPECT_EQ(paneTitle(window), "Dictation");
    window.sidebar()->clearSelection();
    EXPECT_TRUE(window.sidebar()->currentItem()->isSelected());
    EXPECT_EQ(platform->defaults.text("settings.pane"), "voice");
}

TEST_F(SettingsWindowWidgetTest, switchesToAPaneTheAppModelOpensWhileShown)
{
    startFresh();
    SettingsWindow window(context());
    ASSERT_EQ(paneTitle(window), "General");
    model->openSettings("storage");
    window.raise(); // what the router does to a window that is open
    EXPECT_EQ(paneTitle(window), "Storage");
    EXPECT_NE(dynamic_cast<StoragePane*>(window.pane()), nullptr);
}

// The application keeps the window once closed and shows it again: it then shows the pane asked for
// meanwhile, made afresh as a new window's would be, and polls the permissions again.
TEST_F(SettingsWindowWidgetTest, aClosedWindowShownAgainShowsThePaneAskedForMadeAfresh)
{
    startFresh();
    SettingsWindow window(context());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    ASSERT_EQ(paneTitle(window), "General");
    window.close();
    EXPECT_FALSE(window.permissions().isRunning());

    model->openSettings("storage");
    window.show();
    EXPECT_EQ(paneTitle(window), "Storage");
    EXPECT_TRUE(window.permissions().isRunning());

    const QPointer<QWidget> before = window.pane();
    window.close();
    model->openSettings("storage");
    window.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(before);
    EXPECT_EQ(paneTitle(window), "Storage");
    EXPECT_NE(dynamic_cast<StoragePane*>(window.pane()), nullptr);
}

TEST_F(SettingsWindowWidgetTest, anUnreadableSettingsFileShowsSettingsUnavailableOutsideStorageAndPermissions)
{
    writeSettingsFile("{ not json");
    start();
    SettingsWindow window(context());
    EXPECT_EQ(window.pane(), nullptr);
    EXPECT_TRUE(window.unavailableView()->isVisibleTo(&window));
    auto* title = window.unavailableView()->findChild<QLabel*>("unavailableTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Settings Unavailable");
    window.model().select(SettingsPane::storage);
    EXPECT_EQ(paneTitle(window), "Storage");
    window.model().select(SettingsPane::permissions);
    EXPECT_EQ(paneTitle(window), "Permissions");
    window.model().select(SettingsPane::prompts);
    EXPECT_EQ(window.pane(), nullptr);
    EXPECT_EQ(settingsFile(), "{ not json");
}

TEST_F(SettingsWindowWidgetTest, startingFromTheDefaultsKeepsTheUnreadableFileAsideAndShowsThePane)
{
    writeSettingsFile("{ not json");
    start();
    SettingsWindow window(context());
    auto* button = window.unavailableView()->findChild<QPushButton*>("startFromDefaults");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisibleTo(&window));
    EXPECT_EQ(button->text(), "Start from Defaults");
    button->click();
    EXPECT_EQ(paneTitle(window), "General");
    EXPECT_FALSE(model->settingsUnreadable());
    std::ifstream kept(data / SettingsStore::keptFileName);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{ not json");
}

TEST_F(SettingsWindowWidgetTest, offersNoStartFromTheDefaultsWhenTheDataFolderCannotBeOpened)
{
    platform->defaults.setText("dataDirectory", "/proc/not-a-data-folder");
    start();
    SettingsWindow window(context());
    auto* button = window.unavailableView()->findChild<QPushButton*>("startFromDefaults");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisibleTo(&window));
}

TEST_F(SettingsWindowWidgetTest, thePermissionsRowCarriesTheCountOfWhatNeedsAttention)
{
    platform->systemAccess.display = false;
    startFresh();
    SettingsWindow window(context());
    // No display (two) and no microphone (one), once the session has answered.
    EXPECT_TRUE(settleUntil([&] { return rowText(window, "Permissions") == "Permissions   (3)"; }));
    platform->systemAccess.display = true;
    platform->systemAccess.microphone = true;
    window.permissions().refresh();
    EXPECT_TRUE(settleUntil([&] { return rowText(window, "Permissions") == "Permissions"; }));
}

TEST_F(SettingsWindowWidgetTest, pollsThePermissionsOnlyWhileShown)
{
    startFresh();
    SettingsWindow window(context());
    window.show();
    EXPECT_TRUE(window.permissions().isRunning());
    window.hide();
    EXPECT_FALSE(window.permissions().isRunning());
}

// The desktop's close key closes each window of the settings with the focus in a field of it; the two
// windows that delete themselves once closed are gone, and the prompts sheet is cancelled.
TEST_F(SettingsWindowWidgetTest, ctrlWClosesTheSettingsTheWelcomeWindowAndThePromptsSheet)
{
    startFresh();
    model->preferences().setText(SettingsPanes::defaultsKey, SettingsPanes::rawValue(SettingsPane::model));
    const PromptSections all(allPromptSections.begin(), allPromptSections.end());
    const std::vector<std::pair<std::string, std::function<QWidget*()>>> windows{
        {"settings", [this] { return new SettingsWindow(context()); }},
        {"welcome", [this] { return new WelcomeWindow(context()); }},
        {"prompts sheet",
         [&all] {
             return new PromptSectionsDialog(PromptSectionsSheetModel(PromptSectionsSheetModel::Mode::exporting, all, all));
         }},
    };
    for (const auto& [name, make] : windows) {
        QPointer<QWidget> window = make();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << name;
        QWidget* field = window->findChild<QLineEdit*>();
        if (!field)
            field = window->findChild<QPlainTextEdit*>();
        if (!field)
            field = window->findChild<QCheckBox*>();
        ASSERT_NE(field, nullptr) << name;
        field->setFocus();
        QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
        EXPECT_FALSE(window->isVisible()) << name;
        if (auto* sheet = qobject_cast<QDialog*>(window.data())) {
            EXPECT_EQ(sheet->result(), QDialog::Rejected);
            delete sheet;
            continue;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << name;
        delete window;
    }
}

// Every kind of prompt is picked by its whole title, inside the pane's width and without a sideways
// scroll, from the window's smallest size up.
TEST_F(SettingsWindowWidgetTest, thePromptKindsShowTheirTitlesWhole)
{
    startFresh();
    model->preferences().setText(SettingsPanes::defaultsKey, SettingsPanes::rawValue(SettingsPane::prompts));
    SettingsWindow window(context());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const QSize size : {window.minimumSize(), QSize(820, 600)}) {
        window.resize(size);
        QTest::qWait(20); // the layouts follow the new size
        auto* pane = qobject_cast<PromptsPane*>(window.pane());
        ASSERT_NE(pane, nullptr);
        EXPECT_FALSE(pane->horizontalScrollBar()->isVisible());
        const QWidget* viewport = pane->viewport();
        QStringList titles;
        for (QAbstractButton* segment : pane->kinds()->buttons()) {
            titles << segment->text();
            ASSERT_TRUE(segment->isVisible()) << segment->text().toStdString();
            const QRect shown(segment->mapTo(viewport, QPoint(0, 0)), segment->size());
            EXPECT_GE(shown.left(), 0) << segment->text().toStdString();
            EXPECT_LE(shown.right(), viewport->width() - 1) << segment->text().toStdString() << " at " << size.width();
            // The button's own size hint is its whole text with the style's margins.
            EXPECT_GE(segment->width(), segment->sizeHint().width()) << segment->text().toStdString();
        }
        EXPECT_EQ(titles, (QStringList{"Screenshot", "Daily Summary", "Marked Moment", "Meeting Digest",
                                       "Search Answer", "Page Digest"}));
    }
}

// The sound server may take half a second to answer the window's permission check: closing the window
// meanwhile does not wait for it.
TEST_F(SettingsWindowWidgetTest, closesAtOnceWhileItsPermissionCheckWaitsForTheSoundServer)
{
    startFresh();
    SlowSystemAccess slow(SlowSystemAccess::Slow::microphone);
    SerialQueue checks;
    const SlowSystemAccess::Answers answerBeforeTheEnd(slow);
    SettingsContext& usual = context();
    SettingsContext slowContext{usual.model,     usual.connection,  slow,
                                checks,          usual.clock,       usual.speechModels,
                                usual.autostart, usual.hostManifest, usual.runningApps,
                                usual.installedApps};
    QPointer<SettingsWindow> window = new SettingsWindow(slowContext);
    window->show();
    ASSERT_TRUE(settleUntil([&slow] { return slow.checks == 1; }));

    // The main thread's own time: a busy machine's delays in giving it a core are not waits of its own.
    const auto started = unqueuedTime();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LT(unqueuedTime() - started, std::chrono::milliseconds(100));
    EXPECT_TRUE(window.isNull());
}

TEST_F(SettingsWindowWidgetTest, hasTheSizesOfTheSettingsWindow)
{
    startFresh();
    SettingsWindow window(context());
    EXPECT_EQ(window.windowTitle(), "Quillmere Settings");
    EXPECT_EQ(window.size(), QSize(820, 600));
    EXPECT_EQ(window.minimumSize(), QSize(760, 520));
}

} // namespace
