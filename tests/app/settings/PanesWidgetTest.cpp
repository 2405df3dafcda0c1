#include "app/settings/DictationPane.h"
#include "app/settings/GeneralPane.h"
#include "app/settings/HotkeyForm.h"
#include "app/settings/HotkeyRecorder.h"
#include "app/settings/ModelPane.h"
#include "app/settings/PermissionMonitor.h"
#include "app/settings/PermissionsPane.h"
#include "app/settings/PrivatePane.h"
#include "app/settings/PromptsPane.h"
#include "app/settings/RecordingPane.h"
#include "app/settings/ShortcutPane.h"
#include "app/settings/StoragePane.h"
#include "app/settings/WebClipsPane.h"
#include "app/widgets/DigitFont.h"
#include "app/widgets/MiddleElidedLabel.h"
#include "app/widgets/PrivateRuleLabel.h"
#include "core/settings/SettingsStore.h"
#include "tests/app/settings/SettingsFixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFile>
#include <QFontInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStyle>
#include <QTimer>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace quillmere;
using namespace quillmere::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class PanesWidgetTest : public SettingsFixture {
protected:
    // The texts of the visible labels of a widget, widgets deleted later left out.
    static std::vector<std::string> texts(QWidget& widget)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<std::string> result;
        for (QLabel* label : widget.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&widget) && !label->text().isEmpty())
                result.push_back(label->text().toStdString());
        }
        return result;
    }
    static std::vector<std::string> entries(QComboBox* box)
    {
        std::vector<std::string> result;
        for (int index = 0; index < box->count(); ++index)
            result.push_back(box->itemText(index).toStdString());
        return result;
    }
    // Runs `act` and answers the modal dialog it opens with `answer`; false when none opened.
    static bool answerDialog(const std::function<void()>& act, const std::function<void(QDialog&)>& answer)
    {
        bool answered = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                poll.stop();
                answered = true;
                answer(*dialog);
            }
        });
        poll.start();
        QTimer::singleShot(3000, &poll, [] {
            if (QWidget* stuck = QApplication::activeModalWidget())
                stuck->close();
        });
        act();
        return answered;
    }
    static QPushButton* button(QWidget& widget, const QString& text)
    {
        for (QPushButton* candidate : widget.findChildren<QPushButton*>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }
};

TEST_F(PanesWidgetTest, generalShowsTheDayStartTheSearchShortcutAndWritesTheAutostartEntry)
{
    startInstalled(R"({"dayStartMinutes": 330})");
    GeneralPane pane(store(), *model, context().autostart);
    EXPECT_EQ(pane.findChild<QTimeEdit*>()->time(), QTime(5, 30));
    EXPECT_EQ(pane.findChild<HotkeyRecorder*>()->text(), "Ctrl+Alt+Super+F");
    auto* launch = pane.findChild<QCheckBox*>();
    ASSERT_NE(launch, nullptr);
    EXPECT_FALSE(launch->isChecked());
    launch->click();
    EXPECT_TRUE(std::filesystem::exists(sandbox() / "config-home" / "autostart" / "de.orvanto.Quillmere.desktop"));
    launch->click();
    EXPECT_FALSE(std::filesystem::exists(sandbox() / "config-home" / "autostart" / "de.orvanto.Quillmere.desktop"));
    pane.findChild<QTimeEdit*>()->setTime(QTime(6, 15));
    EXPECT_EQ(SettingsStore::read(data).dayStartMinutes, 375);
}

TEST_F(PanesWidgetTest, activityKeepsAHandWrittenValueSelectableAndStoresAChoice)
{
    startInstalled(R"({"idleThresholdSeconds": 90})");
    RecordingPane pane(SettingsPane::activity, store());
    QComboBox* idle = pane.picker(0);
    EXPECT_THAT(entries(idle), ElementsAre("1 min", "1 min", "2 min", "3 min", "5 min", "10 min", "15 min", "30 min"));
    EXPECT_EQ(idle->currentIndex(), 1);
    EXPECT_EQ(pane.picker(1)->currentText(), "5 s");
    idle->activated(2);
    EXPECT_EQ(SettingsStore::read(data).idleThresholdSeconds, 120);
    EXPECT_EQ(idle->count(), 7);
    EXPECT_EQ(idle->currentText(), "2 min");
}

TEST_F(PanesWidgetTest, screenshotsShowTheIntervalTheImageSizeAndTheWindowToggle)
{
    startInstalled(R"({"maxImageEdge": 3000, "captureActiveWindowOnly": false})");
    RecordingPane pane(SettingsPane::screenshots, store());
    EXPECT_EQ(pane.picker(0)->currentText(), "5 min");
    EXPECT_EQ(entries(pane.picker(1)).back(), "3000 px");
    EXPECT_EQ(pane.picker(1)->currentText(), "3000 px");
    auto* toggle = pane.findChild<QCheckBox*>();
    EXPECT_FALSE(toggle->isChecked());
    toggle->click();
    EXPECT_TRUE(SettingsStore::read(data).captureActiveWindowOnly);
    EXPECT_THAT(texts(pane), Contains("How long images are kept is set in Storage."));
}

TEST_F(PanesWidgetTest, markedMomentsSaysImagesAreKeptForThePeriodSetInStorageAndAClearedShortcutStaysNone)
{
    startInstalled();
    ShortcutPane pane(SettingsPane::marked, store(), *model);
    EXPECT_THAT(texts(pane), Contains(HasSubstr("Marked images are kept for the period set in Storage.")));
    EXPECT_THAT(texts(pane), Not(Contains(HasSubstr("never deleted"))));
    HotkeyRecorder* recorder = pane.hotkey()->recorder();
    EXPECT_EQ(recorder->text(), "Ctrl+Alt+Super+M");
    recorder->clear();
    EXPECT_EQ(recorder->text(), "Record Shortcut");
    EXPECT_THAT(settingsFile(), HasSubstr("\"markHotkey\": null"));
    EXPECT_EQ(SettingsStore::read(data).markHotkey, std::nullopt);
}

TEST_F(PanesWidgetTest, notesRecordsAShortcutInTheStoredForm)
{
    startInstalled(R"({"noteHotkey": null})");
    ShortcutPane pane(SettingsPane::notes, store(), *model);
    HotkeyRecorder* recorder = pane.hotkey()->recorder();
    EXPECT_EQ(recorder->text(), "Record Shortcut");
    recorder->startRecording();
    recorder->record(QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier));
    EXPECT_TRUE(recorder->isRecording()); // a modifier alone is no shortcut yet
    recorder->record(QKeyEvent(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(store().settings().noteHotkey, Hotkey::defaultNote);
    EXPECT_EQ(SettingsStore::read(data).noteHotkey, (Hotkey{45, 6400}));
}

TEST_F(PanesWidgetTest, escapeEndsARecordingAndKeepsTheStoredShortcut)
{
    startInstalled();
    ShortcutPane pane(SettingsPane::marked, store(), *model);
    HotkeyRecorder* recorder = pane.hotkey()->recorder();
    recorder->startRecording();
    EXPECT_EQ(recorder->text(), "Type shortcut…");
    recorder->record(QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->text(), "Ctrl+Alt+Super+M");
    EXPECT_EQ(store().settings().markHotkey, Hotkey::defaultMark);
}

TEST_F(PanesWidgetTest, aShortcutAnotherProgramHoldsIsSaidOnItsRowUntilAnotherIsRecorded)
{
    platform->shortcuts.takenByOthers = {Hotkey::defaultMark};
    startInstalled();
    ShortcutPane marked(SettingsPane::marked, store(), *model);
    ShortcutPane notes(SettingsPane::notes, store(), *model);
    EXPECT_FALSE(marked.hotkey()->problem()->isHidden());
    EXPECT_EQ(marked.hotkey()->problem()->text(),
              "Another program holds this shortcut, so it does nothing here. Record another one.");
    EXPECT_TRUE(notes.hotkey()->problem()->isHidden());

    HotkeyRecorder* recorder = marked.hotkey()->recorder();
    recorder->startRecording();
    recorder->record(QKeyEvent(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_TRUE(marked.hotkey()->problem()->isHidden());
}

TEST_F(PanesWidgetTest, aShortcutChangedElsewhereShowsAtOnce)
{
    startInstalled();
    ShortcutPane pane(SettingsPane::notes, store(), *model);
    store().update([](Settings& settings) { settings.noteHotkey = Hotkey{45, 4096}; });
    EXPECT_EQ(pane.hotkey()->recorder()->text(), "Ctrl+N");
}

TEST_F(PanesWidgetTest, dictationShowsTheLanguagesAndTheirModels)
{
    startInstalled();
    speech->supported = {"de_DE", "en_US"};
    speech->statuses = {{"de_DE", SpeechModelStatus::installed()}, {"en_US", SpeechModelStatus::missing()}};
    DictationPane pane(store(), *model, speech);
    EXPECT_EQ(pane.primaryPicker()->currentData().toString(), "de_DE");
    EXPECT_EQ(pane.secondaryPicker()->currentData().toString(), "en_US");
    ASSERT_TRUE(settleUntil([&] { return pane.model().statusText("en_US") == "Not downloaded"; }));
    EXPECT_THAT(texts(pane), Contains("Installed"));
    EXPECT_THAT(texts(pane), Contains("Not downloaded"));
    QPushButton* download = button(pane, "Download");
    ASSERT_NE(download, nullptr);
    download->click();
    EXPECT_TRUE(settleUntil([&] { return pane.model().statusText("en_US") == "Installed"; }));
    EXPECT_THAT(texts(pane), Not(Contains("Not downloaded")));
}

TEST_F(PanesWidgetTest, modelShowsTheServerSettingsAndWarnsOfAKeySentInTheClear)
{
    startInstalled(R"({"llmBaseURL": "http://192.168.1.20:8080/v1", "llmModel": "qwen"})");
    store().update([](Settings& settings) { settings.llmAPIKey = "sk-secret"; });
    ModelPane pane(store(), *connection, *model);
    const auto fields = pane.findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0]->text(), "http://192.168.1.20:8080/v1");
    EXPECT_EQ(fields[1]->text(), "qwen");
    EXPECT_EQ(fields[2]->echoMode(), QLineEdit::Password);
    EXPECT_THAT(texts(pane), Contains(HasSubstr("sent unencrypted")));
    EXPECT_THAT(texts(pane), Contains("Not tested"));
    QTest::keyClicks(fields[0], "x");
    EXPECT_EQ(SettingsStore::read(data).llmBaseURL, "http://192.168.1.20:8080/v1x");
    fields[0]->setText("https://models.example/v1");
    fields[0]->textEdited(fields[0]->text());
    EXPECT_THAT(texts(pane), Not(Contains(HasSubstr("sent unencrypted"))));
    EXPECT_TRUE(button(pane, "Test Connection")->isEnabled());
}

// Shows the model pane as the active window with the focus in its key field, which it returns; none when
// the pane does not become active.
QLineEdit* focusKeyField(ModelPane& pane)
{
    pane.show();
    pane.activateWindow();
    if (!QTest::qWaitForWindowActive(&pane))
        return nullptr;
    QLineEdit* key = pane.findChildren<QLineEdit*>()[2];
    key->setFocus(Qt::TabFocusReason);
    return key;
}

// A key typed by hand reaches the credential store once, whole, however the person leaves the field.
TEST_F(PanesWidgetTest, modelStoresAKeyTypedByHandOnceWholeWhenItIsFinished)
{
    using Pane = std::unique_ptr<ModelPane>;
    struct Way {
        const char* name;
        std::function<void(Pane&)> finish;
    };
    const std::vector<Way> ways{
        {"Return", [](Pane& pane) { QTest::keyClick(pane->findChildren<QLineEdit*>()[2], Qt::Key_Return); }},
        {"the focus moves on", [](Pane& pane) { pane->findChildren<QLineEdit*>()[0]->setFocus(Qt::TabFocusReason); }},
        {"the pane hides", [](Pane& pane) { pane->hide(); }},
        {"the pane goes", [](Pane& pane) { pane.reset(); }},
    };
    startInstalled(R"({"llmBaseURL": "https://models.example/v1"})");
    const auto entry = [&] { return platform->secrets.entry(SettingsStore::credentialService, data.string()); };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const std::string typed = std::string("sk-") + way.name;
        auto pane = std::make_unique<ModelPane>(store(), *connection, *model);
        QLineEdit* key = focusKeyField(*pane);
        ASSERT_NE(key, nullptr);
        key->clear();
        const std::string before = store().settings().llmAPIKey;
        const auto stored = platform->secrets.secretsStored();

        QTest::keyClicks(key, QString::fromStdString(typed));
        EXPECT_EQ(key->text().toStdString(), typed);
        EXPECT_EQ(store().settings().llmAPIKey, before);
        way.finish(pane);
        ASSERT_TRUE(settleUntil([&] { return entry() == typed; }));
        auto expected = stored;
        expected.push_back(typed);
        EXPECT_EQ(platform->secrets.secretsStored(), expected);
    }
}

// While the keyring has not answered, the empty field is not offered as the stored key.
class ModelPaneKeyReadTest : public PanesWidgetTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ModelPaneKeyReadTest, saysTheKeyIsBeingReadUntilTheReadAnswers)
{
    const std::string stored = GetParam();
    if (!stored.empty())
        platform->secrets.putEntry(SettingsStore::credentialService, data.string(), stored);
    platform->secrets.holdCalls();
    startInstalled(R"({"llmBaseURL": "https://models.example/v1"})");
    ModelPane pane(store(), *connection, *model);
    QLineEdit* key = pane.findChildren<QLineEdit*>()[2];
    const auto saysItIsBeingRead = [&] {
        const auto shown = texts(pane);
        return std::find(shown.begin(), shown.end(), ModelPaneModel::keyBeingReadText) != shown.end();
    };
    EXPECT_TRUE(saysItIsBeingRead());
    EXPECT_EQ(key->text().toStdString(), "");
    EXPECT_EQ(key->placeholderText().toStdString(), ModelPaneModel::keyBeingReadPlaceholderText);

    platform->secrets.releaseCalls();
    ASSERT_TRUE(settleUntil([&] { return !saysItIsBeingRead(); }));
    EXPECT_EQ(key->text().toStdString(), stored);
    EXPECT_EQ(key->placeholderText().toStdString(), ModelPaneModel::keyPlaceholderText);
}

INSTANTIATE_TEST_SUITE_P(Stored, ModelPaneKeyReadTest, ::testing::Values("sk-stored", ""),
                         [](const auto& info) { return std::string(*info.param ? "aKey" : "noKey"); });

// A key typed while the keyring has not answered the read is the one kept, and the pane does not say
// the keyring is absent while its write waits.
TEST_F(PanesWidgetTest, modelKeepsAKeyTypedWhileTheKeyringHasNotAnswered)
{
    platform->secrets.putEntry(SettingsStore::credentialService, data.string(), "sk-stored");
    platform->secrets.holdCalls();
    startInstalled(R"({"llmBaseURL": "https://models.example/v1"})");
    ModelPane pane(store(), *connection, *model);
    QLineEdit* key = focusKeyField(pane);
    ASSERT_NE(key, nullptr);
    QTest::keyClicks(key, "sk-typed");
    QTest::keyClick(key, Qt::Key_Return);
    EXPECT_EQ(store().settings().llmAPIKey, "sk-typed");

    platform->loop.advance(SettingsStore::keyWriteLimit.count());
    EXPECT_THAT(texts(pane), Contains(std::string(ModelPaneModel::unansweredText)));
    EXPECT_THAT(texts(pane), Not(Contains(std::string(ModelPaneModel::inMemoryOnlyText))));

    platform->secrets.releaseCalls();
    ASSERT_TRUE(settleUntil(
        [&] { return platform->secrets.entry(SettingsStore::credentialService, data.string()) == "sk-typed"; }));
    EXPECT_EQ(key->text().toStdString(), "sk-typed");
    EXPECT_EQ(store().settings().llmAPIKey, "sk-typed");
}

// The key being typed is handed to the settings before the quit stops waiting for the keyring, not
// when the window goes after it.
TEST_F(PanesWidgetTest, modelHandsTheKeyBeingTypedOverWhenTheQuitIsAsked)
{
    startInstalled(R"({"llmBaseURL": "https://models.example/v1"})");
    ModelPane pane(store(), *connection, *model);
    QLineEdit* key = focusKeyField(pane);
    ASSERT_NE(key, nullptr);
    QTest::keyClicks(key, "sk-typed");
    ASSERT_EQ(store().settings().llmAPIKey, "");

    model->requestQuit();
    EXPECT_EQ(store().settings().llmAPIKey, "sk-typed");
}

// The button is disabled while the test runs, and the focus does not jump on to Base URL and select its
// text; it is back on the button when the test ends.
TEST_F(PanesWidgetTest, testConnectionKeepsTheFocusOffTheAddressAndGetsItBack)
{
    startInstalled(R"({"llmBaseURL": "http://192.168.1.20:8080/v1", "llmModel": "qwen"})");
    ModelPane pane(store(), *connection, *model);
    pane.show();
    pane.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
    QLineEdit* address = pane.findChildren<QLineEdit*>().front();
    QPushButton* test = button(pane, "Test Connection");
    platform->model->hold();
    QTest::mouseClick(test, Qt::LeftButton);
    ASSERT_TRUE(platform->model->waitUntilHeld());
    EXPECT_FALSE(test->isEnabled());
    EXPECT_NE(QApplication::focusWidget(), address);
    EXPECT_EQ(address->selectedText().toStdString(), "");

    platform->model->release();
    ASSERT_TRUE(settleUntil([&] { return test->isEnabled(); }));
    EXPECT_EQ(QApplication::focusWidget(), test);
    EXPECT_EQ(address->selectedText().toStdString(), "");
}

TEST_F(PanesWidgetTest, promptsShowTheScreenshotPromptFirstAndResetIt)
{
    startInstalled(R"({"userContext": "I plan railways."})");
    PromptsPane pane(store());
    EXPECT_EQ(pane.aboutMe()->toPlainText(), "I plan railways.");
    EXPECT_EQ(pane.promptEditor()->toPlainText().toStdString(), Settings::defaultAnalysisPrompt);
    EXPECT_FALSE(pane.thinking()->isVisibleTo(&pane));
    EXPECT_FALSE(pane.resetButton()->isEnabled());
    pane.kinds()->button(1)->click();
    EXPECT_TRUE(pane.thinking()->isVisibleTo(&pane));
    pane.promptEditor()->setPlainText("Summarise briefly.");
    EXPECT_EQ(SettingsStore::read(data).summaryPrompt, "Summarise briefly.");
    EXPECT_TRUE(pane.resetButton()->isEnabled());
    pane.resetButton()->click();
    EXPECT_EQ(pane.promptEditor()->toPlainText().toStdString(), Settings::defaultSummaryPrompt);
    EXPECT_FALSE(pane.resetButton()->isEnabled());
}

TEST_F(PanesWidgetTest, privateListsTheRulesAndAddsOneFromTheInputs)
{
    startInstalled(R"({"privateRules": [{"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "domain": "bank.example"}]})");
    PrivatePane pane(store(), context().runningApps, context().installedApps);
    EXPECT_THAT(texts(pane), Contains("bank.example"));
    EXPECT_FALSE(pane.addButton()->isEnabled());
    QTest::keyClicks(pane.titleField(), "  ");
    EXPECT_FALSE(pane.addButton()->isEnabled());
    QTest::keyClicks(pane.titleField(), "Payslip");
    EXPECT_TRUE(pane.addButton()->isEnabled());
    pane.addButton()->click();
    EXPECT_EQ(pane.titleField()->text(), "");
    EXPECT_THAT(texts(pane), Contains("Title contains \u201cPayslip\u201d"));
    EXPECT_EQ(SettingsStore::read(data).privateRules.size(), 2u);
    EXPECT_EQ(pane.appMenu()->text(), "Any app");
}

TEST_F(PanesWidgetTest, promptsImportAsksForTheFileWithAnImportButton)
{
    startInstalled();
    PromptsPane pane(store());
    QString accept;
    const bool asked = answerDialog([&] { button(pane, "Import…")->click(); },
                                    [&accept](QDialog& dialog) {
                                        if (auto* files = qobject_cast<QFileDialog*>(&dialog))
                                            accept = files->labelText(QFileDialog::Accept);
                                        dialog.reject();
                                    });
    ASSERT_TRUE(asked);
    EXPECT_EQ(accept, "Import");
}

TEST_F(PanesWidgetTest, privateRowsDescribeEachRuleWithTheSharedRuleLabel)
{
    startInstalled(R"({"privateRules": [{"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "bundleId": "org.gnome.Evolution",
                                          "appName": "Evolution", "titleContains": "Payslip"}]})");
    PrivatePane pane(store(), context().runningApps, context().installedApps);
    const auto labels = pane.findChildren<PrivateRuleLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->texts(), (QStringList{"Evolution", "Title contains \u201cPayslip\u201d"}));
}

TEST_F(PanesWidgetTest, privateAppMenuIsWideEnoughForItsTitleAndArrow)
{
    startInstalled();
    PrivatePane pane(store(), context().runningApps, context().installedApps);
    pane.resize(760, 600);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    QPushButton* menu = pane.appMenu();
    EXPECT_EQ(menu->text(), "Any app");
    const int arrow = menu->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, menu);
    EXPECT_GE(menu->width(), menu->fontMetrics().horizontalAdvance(menu->text()) + arrow);
    EXPECT_GE(menu->width(), menu->sizeHint().width());
}

TEST_F(PanesWidgetTest, privateShowsTheEmptyTextOnceTheLastRuleIsDeleted)
{
    startInstalled(R"({"privateRules": [{"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "domain": "bank.example"}]})");
    PrivatePane pane(store(), context().runningApps, context().installedApps);
    auto* remove = pane.findChild<QWidget*>("rule")->findChild<QToolButton*>();
    ASSERT_NE(remove, nullptr);
    remove->click();
    EXPECT_THAT(texts(pane), Contains(HasSubstr("No rules yet.")));
    EXPECT_TRUE(SettingsStore::read(data).privateRules.empty());
}

TEST_F(PanesWidgetTest, permissionsSayWhatEachFacilityNeedsOnLinux)
{
    platform->systemAccess.display = true;
    platform->systemAccess.installed = {{"com.google.Chrome", {"Chromium"}}};
    startInstalled();
    PermissionMonitor monitor(platform->systemAccess, *permissionChecks);
    PermissionsPane pane(monitor);
    ASSERT_TRUE(settleUntil([&] { return monitor.hasAnswered(); }));
    const auto shown = texts(pane);
    EXPECT_THAT(shown, Contains("Accessibility"));
    EXPECT_THAT(shown, Contains("Automation: Chromium"));
    EXPECT_THAT(shown, Contains("Granted"));
    EXPECT_THAT(shown, Contains(HasSubstr("X session")));
    EXPECT_THAT(shown, Contains(HasSubstr("microphone")));
    // The app switched the desktop's accessibility on as it started; Chromium does not run.
    EXPECT_THAT(shown, Contains("Unknown (start the browser to check)"));
    EXPECT_THAT(shown, Contains(HasSubstr("started from now on, Chromium gives its page addresses")));
    EXPECT_THAT(shown, Not(Contains(HasSubstr("Google Chrome"))));
    EXPECT_THAT(shown, Not(Contains(HasSubstr("System Settings"))));
}

TEST_F(PanesWidgetTest, storageShowsTheFolderAndThePeriodsAndAsksNothingWhileSetupIsPending)
{
    startFresh();
    StoragePane pane(*model, platform->testClock);
    EXPECT_THAT(texts(pane), Contains("Location"));
    EXPECT_THAT(texts(pane), Contains(data.string()));
    EXPECT_FALSE(button(pane, "Restart Now")->isVisibleTo(&pane));
    QComboBox* screenshots = pane.retentionPicker(RetentionCategory::screenshots);
    EXPECT_EQ(screenshots->currentText(), "Keep 14 days");
    EXPECT_THAT(entries(pane.retentionPicker(RetentionCategory::markedMoments)),
                ElementsAre("Keep 1 month", "Keep 3 months", "Keep 6 months", "Keep 12 months", "Keep forever"));
    screenshots->activated(0);
    EXPECT_EQ(SettingsStore::read(data).retentionDays, 7);
    EXPECT_TRUE(settleUntil([&] { return pane.model().usage().has_value(); }));
}

TEST_F(PanesWidgetTest, storageListsWhatTheTotalHoldsBeyondItsCategories)
{
    startFresh();
    // Files outside the four categories: the settings, a recording.
    std::filesystem::create_directories(data / "voice");
    for (const auto& [name, size] : {std::pair{"voice/1.m4a", 40'000}, std::pair{"extra.bin", 9'000}}) {
        std::ofstream(data / name) << std::string(static_cast<std::size_t>(size), 'x');
    }
    StoragePane pane(*model, platform->testClock);
    ASSERT_TRUE(settleUntil([&] { return pane.model().usage().has_value(); }));
    const DiskUsage& usage = *pane.model().usage();
    std::int64_t listed = *pane.model().otherBytes();
    for (DiskUsage::Category category : DiskUsage::allCategories)
        listed += usage[category];
    EXPECT_EQ(listed, usage.total());
    EXPECT_GE(*pane.model().otherBytes(), 49'000);
    auto* other = pane.findChild<QLabel*>("size:Other files");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->text().toStdString(), StoragePaneModel::byteText(*pane.model().otherBytes()));
}

// Through a link the walk finds no screenshots, whatever lies behind it: no size is shown under the
// line that says they cannot be stored, from the moment a capture finds the folder made a link.
TEST_F(PanesWidgetTest, storageShowsNoScreenshotSizeWhileScreenshotsCannotBeStored)
{
    linkTheScreenshotFolderElsewhere();
    std::filesystem::rename(data / "shots", sandbox() / "shots-link");
    start();
    StoragePane pane(*model, platform->testClock);
    ASSERT_TRUE(settleUntil([&] { return pane.model().usage().has_value(); }));
    const QLabel* screenshots = pane.findChild<QLabel*>("size:Screenshots");
    ASSERT_NE(screenshots, nullptr);
    EXPECT_TRUE(screenshots->isVisibleTo(&pane));
    std::filesystem::rename(sandbox() / "shots-link", data / "shots");

    ASSERT_TRUE(recordFirstSpan());
    platform->testClock.advance(301);
    ASSERT_TRUE(settleUntil([&] { return !pane.model().errorLines().empty(); }));
    EXPECT_THAT(texts(pane), Contains(HasSubstr("Screenshots cannot be stored")));
    EXPECT_FALSE(screenshots->isVisibleTo(&pane));
    EXPECT_TRUE(pane.findChild<QLabel*>("size:Database")->isVisibleTo(&pane));
    EXPECT_TRUE(pane.findChild<QLabel*>("size:Total")->isVisibleTo(&pane));
}

TEST_F(PanesWidgetTest, storageSizesLineUpTheirDigitsWhateverTheDesktopFont)
{
    startFresh();
    // GNOME's own face draws its digits at different widths.
    const QFont before = QApplication::font();
    const QFont cantarell("Cantarell");
    ASSERT_EQ(QFontInfo(cantarell).family(), "Cantarell") << "scripts/install-deps --tests installs fonts-cantarell";
    ASSERT_FALSE(hasMonospacedDigits(cantarell));
    QApplication::setFont(cantarell);
    StoragePane pane(*model, platform->testClock);
    QApplication::setFont(before);
    std::vector<const QLabel*> sizes;
    for (const QLabel* label : pane.findChildren<QLabel*>()) {
        if (label->objectName().startsWith("size:"))
            sizes.push_back(label);
    }
    ASSERT_EQ(sizes.size(), 6u); // four categories, the other files and the total
    for (const QLabel* label : sizes)
        EXPECT_TRUE(hasMonospacedDigits(label->font())) << label->objectName().toStdString();
}

TEST_F(PanesWidgetTest, storageRestartsOnReturnWhileTheFoldersDiffer)
{
    startFresh();
    StoragePane pane(*model, platform->testClock);
    QSignalSpy quits(model.get(), &AppModel::terminateRequested);
    pane.show();
    pane.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
    // One folder: no "Restart Now", and Return restarts nothing.
    QTest::keyClick(&pane, Qt::Key_Return);
    EXPECT_EQ(quits.count(), 0);
    pane.model().chooseFolder(sandbox() / "elsewhere");
    ASSERT_TRUE(pane.restartButton()->isVisible());
    EXPECT_TRUE(pane.restartButton()->isDefault());
    QTest::keyClick(&pane, Qt::Key_Return);
    EXPECT_EQ(quits.count(), 1);
}

TEST_F(PanesWidgetTest, storageHasNoPeriodsWithoutReadableSettings)
{
    writeSettingsFile("[]");
    start();
    StoragePane pane(*model, platform->testClock);
    EXPECT_THROW(pane.retentionPicker(RetentionCategory::screenshots), std::out_of_range);
    EXPECT_THAT(texts(pane), Contains("Location"));
}

TEST_F(PanesWidgetTest, webClipsConnectsTheBrowsersAndNamesThemTruthfully)
{
    startInstalled();
    WebClipsPane pane(new WebClipsPaneModel(platform->hostManifest(), model->hostPath(), std::nullopt));
    EXPECT_THAT(texts(pane), Contains("Google Chrome, Chromium and Brave"));
    EXPECT_EQ(pane.stateLabel()->text(), "Not connected");
    pane.connectButton()->click();
    EXPECT_EQ(pane.stateLabel()->text(), "Connected");
    EXPECT_EQ(pane.connectButton()->text(), "Disconnect");
    EXPECT_FALSE(button(pane, "Show Extension Folder")->isEnabled());
    EXPECT_TRUE(pane.stateLabels()[1]->isHidden());


    // Brave's manifest gone: a line for each state, its browsers named.
    std::filesystem::remove(platform->hostManifest().manifestURL(HostManifest::Browser::brave));
    WebClipsPane reopened(new WebClipsPaneModel(platform->hostManifest(), model->hostPath(), std::nullopt));
    EXPECT_EQ(reopened.stateLabel()->text(), "Google Chrome and Chromium: Connected");
    EXPECT_EQ(reopened.stateLabels()[1]->text(), "Brave: Not connected");
    EXPECT_FALSE(reopened.stateLabels()[1]->isHidden());
    EXPECT_TRUE(reopened.stateLabels()[2]->isHidden());
    EXPECT_EQ(reopened.connectButton()->text(), "Connect");
}

TEST_F(PanesWidgetTest, webClipsNamesTheShortcutTheExtensionBinds)
{
    startInstalled();
    QFile file(QUILLMERE_EXTENSION_MANIFEST);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject manifest = QJsonDocument::fromJson(file.readAll()).object();
    const QString bound = manifest["commands"]
                              .toObject()["_execute_action"]
                              .toObject()["suggested_key"]
                              .toObject()["default"]
                              .toString();
    ASSERT_FALSE(bound.isEmpty());
    WebClipsPane pane(new WebClipsPaneModel(platform->hostManifest(), model->hostPath(), std::nullopt));
    EXPECT_EQ(pane.shortcutLabel()->text().count("The shortcut " + bound + " clips the page"), 1)
        << pane.shortcutLabel()->text().toStdString();
}

TEST_F(PanesWidgetTest, webClipsShowsAnotherCopysPathOnTwoLinesCutInTheMiddle)
{
    startInstalled();
    std::string other = "/opt";
    for (int i = 0; i < 30; ++i)
        other += "/folder" + std::to_string(i);
    other += "/quillmere-clip-host";
    platform->hostManifest().connect(other);
    WebClipsPane pane(new WebClipsPaneModel(platform->hostManifest(), model->hostPath(), std::nullopt));
    pane.resize(760, 600);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    MiddleElidedLabel* state = pane.stateLabel();
    EXPECT_EQ(state->fullText().toStdString(), "Connected to another Quillmere: " + other);
    const QStringList lines = state->text().split('\n');
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(state->text().startsWith("Connected to another Quillmere: /opt/folder0"));
    EXPECT_TRUE(state->text().endsWith("/quillmere-clip-host"));
    EXPECT_TRUE(state->text().contains(QStringLiteral("…")));
    for (const QString& line : lines)
        EXPECT_LE(state->fontMetrics().horizontalAdvance(line), state->contentsRect().width()) << line.toStdString();
    EXPECT_EQ(state->toolTip(), state->fullText());
    EXPECT_EQ(pane.connectButton()->text(), "Connect");
}

} // namespace
