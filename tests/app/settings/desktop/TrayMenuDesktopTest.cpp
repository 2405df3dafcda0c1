// The tray menu as the desktop shows it, under the session's tray host: what its items say and show
// beside them, and a picture of it under build/screenshots to be looked at.
#include "app/program/TrayIcon.h"

#include "app/shell/AppModel.h"
#include "app/shell/AppStatus.h"
#include "tests/app/settings/SettingsFixture.h"
#include "tests/support/UnreadableSettings.h"

#include <QAction>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

using namespace quillmere;
using namespace quillmere::test;

namespace {

class TrayMenuDesktopTest : public SettingsFixture {
protected:
    // Opens the menu where a click on the icon would, saves its picture and leaves it open.
    std::filesystem::path opened(QMenu& menu, const std::string& name)
    {
        menu.popup(QPoint(40, 40));
        QTest::qWait(300);
        const std::filesystem::path folder = QUILLMERE_SCREENSHOTS;
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / ("tray-" + name + ".png");
        menu.grab().save(QString::fromStdString(file.string()));
        return file;
    }
};

// Ctrl+, and Ctrl+Q act in the overview's menu bar; a tray menu takes no keys, so it must not show them.
TEST_F(TrayMenuDesktopTest, showsOnlyTheGlobalShortcutsBesideItsItems)
{
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "no tray host in the session";
    startInstalled();
    TrayIcon tray(*model);
    tray.show();
    const auto file = opened(*tray.menu(), "tracking");
    EXPECT_GT(std::filesystem::file_size(file), 0u);
    for (const QAction* action : tray.menu()->actions()) {
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
        if (action->text().startsWith("Settings") || action->text() == "Quit") {
            EXPECT_FALSE(action->text().contains('\t')) << action->text().toStdString();
        }
    }
    tray.menu()->hide();
}

// The status line of a settings file that cannot be read: the whole story is in the settings window.
TEST_F(TrayMenuDesktopTest, keepsTheStatusLineOfUnreadableSettingsNarrow)
{
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "no tray host in the session";
    writeSettingsFile(unreadableSettingsFiles().front().text);
    start();
    ASSERT_TRUE(model->settingsUnreadable());
    TrayIcon tray(*model);
    tray.show();
    opened(*tray.menu(), "unreadable-settings");
    const QAction* status = tray.menu()->actions().front();
    EXPECT_EQ(status->text().toStdString(), AppStatus::settingsUnreadableMenuText);
    EXPECT_LE(QFontMetrics(tray.menu()->font()).horizontalAdvance(status->text()), 400);
    EXPECT_LE(tray.menu()->width(), 460);
    tray.menu()->hide();
}

// A todo the store refuses is set aside after its tries; the status line says so and where it went.
TEST_F(TrayMenuDesktopTest, saysWhereAWriteTheStoreRefusedWasSetAside)
{
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "no tray host in the session";
    startInstalled();
    ASSERT_TRUE(executeWhenFree("CREATE TRIGGER refuse BEFORE INSERT ON notes "
                                "BEGIN SELECT RAISE(ABORT, 'the disk is on fire'); END"));
    TrayIcon tray(*model);
    tray.show();
    ASSERT_TRUE(model->addTodo(u"Buy milk"));
    ASSERT_TRUE(settleUntil([&] { return model->pendingWrites().empty() && model->unsavedWrite().has_value(); }));
    const std::filesystem::path aside = data / "unsaved-notes.json.unreadable";
    ASSERT_EQ(*model->unsavedWrite(), "a new todo 'Buy milk', set aside in " + aside.string() + ": the disk is on fire");
    opened(*tray.menu(), "write-not-saved");
    // The path makes the line far wider than the menu: it is cut at its end and whole in its tooltip.
    const QAction* status = tray.menu()->actions().front();
    EXPECT_EQ(status->toolTip().toStdString(), AppStatus::writeNotSavedText(*model->unsavedWrite()));
    EXPECT_TRUE(status->text().startsWith("Not saved: a new todo 'Buy milk', set aside in ")) << status->text().toStdString();
    EXPECT_TRUE(status->text().endsWith(QStringLiteral("\u2026"))) << status->text().toStdString();
    EXPECT_LE(QFontMetrics(tray.menu()->font()).horizontalAdvance(status->text()), TrayIcon::textLineWidth);
    tray.menu()->hide();
}

// Opened near the screen's right edge, the menu whose status line grows while it is open stays whole on
// the screen, and the keys go on from the item they were on.
TEST_F(TrayMenuDesktopTest, staysOnTheScreenAndOnItsItemWhenItsStatusLineGrowsWhileItIsOpen)
{
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable()) << "no tray host in the session";
    startInstalled();
    ASSERT_TRUE(executeWhenFree("CREATE TRIGGER refuse BEFORE INSERT ON notes "
                                "BEGIN SELECT RAISE(ABORT, 'the disk is on fire'); END"));
    TrayIcon tray(*model);
    tray.show();
    QMenu& menu = *tray.menu();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    menu.popup(QPoint(area.right() - menu.sizeHint().width() - 10, area.top() + 40));
    QTest::qWait(300);
    ASSERT_EQ(menu.actions().front()->text(), "Tracking");
    const QList<QAction*> items = menu.actions();
    const auto item = [&](const QString& text) {
        return *std::find_if(items.begin(), items.end(), [&](const QAction* each) { return each->text() == text; });
    };
    menu.setActiveAction(item("Pause until tomorrow"));
    const int narrow = menu.width();

    ASSERT_TRUE(model->addTodo(u"Buy milk"));
    // Set aside after its tries, the write makes the status line far longer than the menu was wide.
    ASSERT_TRUE(settleUntil([&] {
        return model->pendingWrites().empty() && model->unsavedWrite().has_value() &&
               menu.actions().front()->toolTip().toStdString() == AppStatus::writeNotSavedText(*model->unsavedWrite());
    }));
    QTest::qWait(300);
    const std::filesystem::path folder = QUILLMERE_SCREENSHOTS;
    menu.grab().save(QString::fromStdString((folder / "tray-status-grew-while-open.png").string()));
    EXPECT_TRUE(area.contains(menu.geometry())) << menu.geometry().x() << "+" << menu.geometry().width();
    EXPECT_GT(menu.width(), narrow);
    ASSERT_NE(menu.activeAction(), nullptr);
    EXPECT_EQ(menu.activeAction()->text(), "Pause until tomorrow");
    QTest::keyClick(&menu, Qt::Key_Up);
    QTest::keyClick(&menu, Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return model->statusText().starts_with("Paused until "); }));
}

} // namespace
