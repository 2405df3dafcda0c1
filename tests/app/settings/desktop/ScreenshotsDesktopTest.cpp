// Pictures of the settings window on every pane and of the welcome window, saved under
// build/screenshots to be looked at, each checked for what it shows: the pane's title, its rows
// and controls. Runs in the desktop session (real fonts and a display).
#include "app/settings/ModelPaneModel.h"
#include "app/settings/SettingsPane.h"
#include "app/settings/StoragePane.h"
#include "app/settings/SettingsWindow.h"
#include "app/settings/WelcomeWindow.h"
#include "core/settings/SettingsStore.h"
#include "tests/app/settings/SettingsFixture.h"

#include "app/settings/WebClipsPane.h"
#include "app/shell/AppStatus.h"
#include "app/widgets/MiddleElidedLabel.h"
#include "app/widgets/WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;

namespace {

// What a person reads in a window: the texts of its visible labels, buttons, fields and choices.
std::vector<std::string> shownTexts(const QWidget& window)
{
    std::vector<std::string> texts;
    const auto add = [&texts](const QString& text) {
        if (!text.isEmpty())
            texts.push_back(text.toStdString());
    };
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            add(label->text());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            add(button->text());
        else if (const auto* field = qobject_cast<const QLineEdit*>(widget))
            add(field->text().isEmpty() ? field->placeholderText() : field->text());
        else if (const auto* choice = qobject_cast<const QComboBox*>(widget))
            add(choice->currentText());
    }
    return texts;
}

class SettingsScreenshots : public SettingsFixture {
protected:
    std::filesystem::path saved(QWidget& window, const std::string& name)
    {
        window.show();
        QTest::qWait(300); // layouts, fonts and the first permission poll settle
        const std::filesystem::path folder = QUILLMERE_SCREENSHOTS;
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / ("settings-" + name + ".png");
        window.grab().save(QString::fromStdString(file.string()));
        return file;
    }
};

TEST_F(SettingsScreenshots, savesAPictureOfEveryPane)
{
    startFresh();
    store().update([](Settings& settings) {
        settings.llmBaseURL = "http://192.168.1.20:8080/v1";
        settings.llmModel = "qwen2.5-vl";
        settings.llmAPIKey = "sk-test";
        settings.idleThresholdSeconds = 90;
        settings.privateRules.push_back(PrivateRule(Uuid::random(), "org.gnome.Evolution", "Evolution", std::nullopt, std::nullopt));
        settings.privateRules.push_back(PrivateRule(Uuid::random(), std::nullopt, std::nullopt, "bank.example", "Payslip"));
    });
    speech->supported = {"de_DE", "en_US", "fr_FR"};
    speech->statuses = {{"de_DE", SpeechModelStatus::installed()}, {"en_US", SpeechModelStatus::missing()}};
    platform->systemAccess.display = true;
    platform->systemAccess.installed = {{"com.google.Chrome", {"Chromium"}}};
    // Besides the pane's own header, what each pane must show with the settings above.
    const std::map<SettingsPane, std::vector<std::string>> expected{
        {SettingsPane::general, {"Launch at login", "Day starts at"}},
        {SettingsPane::activity, {"Mark as idle after", "1 min", "Record a window after", "5 s"}},
        {SettingsPane::screenshots, {"Capture every", "5 min", "Longest image edge", "1500 px"}},
        {SettingsPane::marked, {"Mark moment"}},
        {SettingsPane::voice, {"Speak a note", "Installed", "Not downloaded", "Download"}},
        {SettingsPane::notes, {"New note"}},
        {SettingsPane::webClips, {"Not connected", "Connect", "Show Extension Folder"}},
        {SettingsPane::model, {"http://192.168.1.20:8080/v1", "qwen2.5-vl", "Test Connection", "Not tested"}},
        {SettingsPane::prompts, {"Reset to Default", "Import…", "Export…"}},
        {SettingsPane::privacy, {"Evolution", "bank.example", "Title contains \u201cPayslip\u201d", "Any app", "Add Rule"}},
        {SettingsPane::permissions, {"Accessibility", "Screen Recording", "Microphone", "Automation: Chromium"}},
        {SettingsPane::storage, {"Location", "Screenshots", "Database", "Other files", "Total", "Keep 14 days"}},
    };
    for (SettingsPane pane : SettingsPanes::all) {
        model->preferences().setText(SettingsPanes::defaultsKey, SettingsPanes::rawValue(pane));
        SettingsWindow window(context());
        const auto file = saved(window, std::string(SettingsPanes::rawValue(pane)));
        EXPECT_TRUE(std::filesystem::file_size(file) > 0) << file;

        const std::string title(SettingsPanes::title(pane));
        ASSERT_NE(window.pane(), nullptr) << title;
        // The Permissions row carries the count of what needs attention after its title.
        EXPECT_TRUE(window.sidebar()->currentItem()->text().startsWith(QString::fromStdString(title)));
        const auto texts = shownTexts(*window.pane());
        EXPECT_THAT(texts, Contains(title));
        EXPECT_THAT(texts, IsSupersetOf(expected.at(pane))) << title;
    }
}

TEST_F(SettingsScreenshots, savesAPictureOfWebClipsConnectedToAnotherCopy)
{
    startFresh();
    const std::string other = "/home/ada/Applications/Quillmere 0.9 (old copy)/lib/quillmere/extensions/native/"
                              "messaging/host/quillmere-clip-host";
    platform->hostManifest().connect(other);
    model->preferences().setText(SettingsPanes::defaultsKey, SettingsPanes::rawValue(SettingsPane::webClips));
    SettingsWindow window(context());
    saved(window, "webClips-other-copy");
    auto* pane = qobject_cast<WebClipsPane*>(window.pane());
    ASSERT_NE(pane, nullptr);
    const MiddleElidedLabel* state = pane->stateLabel();
    EXPECT_EQ(state->fullText().toStdString(), "Connected to another Quillmere: " + other);
    // Two lines at most, the path's ends kept on either side of the cut.
    EXPECT_LE(state->text().count('\n'), 1);
    EXPECT_TRUE(state->text().endsWith("quillmere-clip-host"));
    EXPECT_EQ(pane->connectButton()->text(), "Connect");
    EXPECT_THAT(pane->shortcutLabel()->text().toStdString(), HasSubstr("The shortcut Alt+Shift+K clips the page"));
}

TEST_F(SettingsScreenshots, savesAPictureOfTheWelcomeWindow)
{
    startFresh();
    platform->systemAccess.display = true;
    WelcomeWindow window(context());
    const auto file = saved(window, "welcome");
    EXPECT_TRUE(std::filesystem::file_size(file) > 0);
    EXPECT_THAT(shownTexts(window), IsSupersetOf(std::vector<std::string>{
                                        "Welcome to Quillmere", "Grant permissions", "Connect a model", "Get Started"}));
    EXPECT_TRUE(window.getStartedButton()->isEnabled());
}

// Whether every visible label of the widget shows its whole text: a wrapping one is tall enough for its
// lines, any other wide enough for its text; the names of those that do not.
std::vector<std::string> cutLabels(const QWidget& widget)
{
    std::vector<std::string> cut;
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&widget) || label->text().isEmpty())
            continue;
        const bool whole = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                             : label->width() >= label->sizeHint().width();
        if (!whole)
            cut.push_back(label->text().toStdString());
    }
    return cut;
}

// The Permissions pane at a first start, as a 1366x768 screen shows it: nothing records while the setup is
// pending, yet the app switched the desktop's accessibility on as it started. Chromium does not run yet;
// then it runs twice, once since before the start.
TEST_F(SettingsScreenshots, savesThePermissionsOfAFirstStartOnALaptopScreen)
{
    platform->systemAccess.display = true;
    platform->systemAccess.microphone = true;
    platform->systemAccess.installed = {{"com.google.Chrome", {"Chromium"}}};
    startFresh();
    ASSERT_TRUE(model->isSetupPending());
    ASSERT_TRUE(platform->systemAccess.accessibility);
    model->preferences().setText(SettingsPanes::defaultsKey, SettingsPanes::rawValue(SettingsPane::permissions));
    const QRect laptop(0, 0, 1366, 768);
    struct Case {
        std::string name;
        bool startedBefore;
        std::string status;
        std::string needs;
    };
    for (const Case& c : {Case{"first-start", false, "Unknown (start the browser to check)",
                               "The desktop's accessibility is on: started from now on, Chromium gives its page addresses."},
                          Case{"first-start-chromium-from-before", true, "Restart it once",
                               "Chromium was started before the desktop's accessibility was switched on, so it gives "
                               "no page addresses. Quit Chromium and start it again, once."}}) {
        platform->systemAccess.running = c.startedBefore ? std::set<std::string>{"com.google.Chrome"} : std::set<std::string>{};
        platform->systemAccess.startedBefore = platform->systemAccess.running;
        SettingsWindow window(context());
        window.setGeometry(WindowPlacement::firstGeometry(window.size(), window.minimumSize(), laptop));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* row = window.pane()->findChild<QWidget*>("permission:Automation: Chromium");
        ASSERT_NE(row, nullptr);
        auto* status = row->findChild<QLabel*>("state");
        ASSERT_TRUE(QTest::qWaitFor([&] {
            status = window.pane()->findChild<QWidget*>("permission:Automation: Chromium")->findChild<QLabel*>("state");
            return status->text().toStdString() == c.status;
        })) << c.name << ": " << status->text().toStdString();
        QTest::qWait(300); // the window manager's frame and the layouts settle
        const std::filesystem::path folder = QUILLMERE_SCREENSHOTS;
        std::filesystem::create_directories(folder);
        const QPixmap screen = window.screen()->grabWindow(0, laptop.x(), laptop.y(), laptop.width(), laptop.height());
        EXPECT_TRUE(screen.save(QString::fromStdString((folder / ("settings-permissions-" + c.name + ".png")).string())));

        const auto texts = shownTexts(*window.pane());
        EXPECT_THAT(texts, IsSupersetOf(std::vector<std::string>{"Accessibility", "Screen Recording", "Microphone",
                                                                 "Automation: Chromium", c.status, c.needs}))
            << c.name;
        EXPECT_THAT(cutLabels(*window.pane()), ::testing::IsEmpty()) << c.name;
        EXPECT_TRUE(laptop.contains(window.frameGeometry())) << c.name;
    }
}

// A key typed while the keyring has answered neither the read nor the write: the field keeps it, and the
// pane says it lasts for this run unless the keyring answers, not that there is no keyring.
TEST_F(SettingsScreenshots, savesTheModelPaneWhileTheKeyringHasNotAnswered)
{
    platform->secrets.putEntry(SettingsStore::credentialService, data.string(), "sk-stored");
    platform->secrets.holdCalls();
    startInstalled(R"({"llmBaseURL": "https://models.example/v1", "llmModel": "qwen2.5-vl"})");
    model->preferences().setText(SettingsPanes::defaultsKey, SettingsPanes::rawValue(SettingsPane::model));
    SettingsWindow window(context());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit* key = window.pane()->findChildren<QLineEdit*>()[2];
    key->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(key, "sk-typed");
    QTest::keyClick(key, Qt::Key_Return);
    platform->loop.advance(SettingsStore::keyWriteLimit.count());
    saved(window, "model-keyring-unanswered");

    const auto texts = shownTexts(*window.pane());
    EXPECT_THAT(texts, Contains(std::string(ModelPaneModel::unansweredText)));
    EXPECT_THAT(texts, Not(Contains(std::string(ModelPaneModel::inMemoryOnlyText))));
    EXPECT_EQ(key->text().toStdString(), "sk-typed");
    EXPECT_THAT(cutLabels(*window.pane()), ::testing::IsEmpty());
    platform->secrets.releaseCalls();
}

// After a capture met a shots folder that is a symbolic link: the red line says why, and no size stands
// beside Screenshots to contradict it.
TEST_F(SettingsScreenshots, savesTheStoragePaneWhileScreenshotsCannotBeStored)
{
    linkTheScreenshotFolderElsewhere();
    start();
    ASSERT_TRUE(recordFirstSpan());
    platform->testClock.advance(301);
    ASSERT_TRUE(settleUntil([&] { return model->screenshotStorageFailure().has_value(); }));
    model->preferences().setText(SettingsPanes::defaultsKey, SettingsPanes::rawValue(SettingsPane::storage));
    SettingsWindow window(context());
    auto* pane = qobject_cast<StoragePane*>(window.pane());
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(settleUntil([&] { return pane->model().usage().has_value(); }));
    saved(window, "storage-screenshots-not-stored");

    const auto texts = shownTexts(*pane);
    EXPECT_THAT(texts, Contains(AppStatus::screenshotsNotStoredText(*model->screenshotStorageFailure())));
    EXPECT_FALSE(pane->findChild<QLabel*>("size:Screenshots")->isVisibleTo(pane));
    EXPECT_TRUE(pane->findChild<QLabel*>("size:Database")->isVisibleTo(pane));
    EXPECT_THAT(cutLabels(*pane), ::testing::IsEmpty());
}

TEST_F(SettingsScreenshots, savesAPictureOfTheUnavailableState)
{
    writeSettingsFile("[1, 2");
    start();
    SettingsWindow window(context());
    const auto file = saved(window, "unavailable");
    EXPECT_TRUE(std::filesystem::file_size(file) > 0);
    EXPECT_EQ(window.pane(), nullptr);
    ASSERT_TRUE(window.unavailableView()->isVisible());
    EXPECT_THAT(shownTexts(*window.unavailableView()), Contains("Settings Unavailable"));
    // Where to mend it: the file and the place its JSON breaks.
    EXPECT_THAT(shownTexts(*window.unavailableView()),
                Contains(HasSubstr((data / "settings.json").string() + ": not JSON: it breaks at line 1, column 6")));
}

} // namespace
