// Pictures of the settings window on every pane and of the welcome window, saved under
// build/screenshots to be looked at. Runs in the desktop session (real fonts and a display).
#include "app/settings/SettingsPane.h"
#include "app/settings/SettingsWindow.h"
#include "app/settings/WelcomeWindow.h"
#include "core/settings/SettingsStore.h"
#include "tests/app/settings/SettingsFixture.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace quillmere;
using namespace quillmere::test;

namespace {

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
    for (SettingsPane pane : SettingsPanes::all) {
        model->preferences().setText(SettingsPanes::defaultsKey, SettingsPanes::rawValue(pane));
        SettingsWindow window(context());
        const auto file = saved(window, std::string(SettingsPanes::rawValue(pane)));
        EXPECT_TRUE(std::filesystem::file_size(file) > 0) << file;
    }
}

TEST_F(SettingsScreenshots, savesAPictureOfTheWelcomeWindow)
{
    startFresh();
    platform->systemAccess.display = true;
    WelcomeWindow window(context());
    const auto file = saved(window, "welcome");
    EXPECT_TRUE(std::filesystem::file_size(file) > 0);
}

TEST_F(SettingsScreenshots, savesAPictureOfTheUnavailableState)
{
    writeSettingsFile("[1, 2");
    start();
    SettingsWindow window(context());
    const auto file = saved(window, "unavailable");
    EXPECT_TRUE(std::filesystem::file_size(file) > 0);
}

} // namespace
