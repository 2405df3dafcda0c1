#pragma once

#include "app/settings/ConnectionState.h"
#include "app/settings/SettingsContext.h"
#include "app/settings/SpeechModelSource.h"
#include "tests/app/shell/AppModelFixture.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillmere::test {

// Speech models a test decides: the supported locales, each locale's status, and what a download does.
class FakeSpeechModels final : public SpeechModelSource {
public:
    std::vector<std::string> supportedLocales() override { return supported; }
    SpeechModelStatus status(const std::string& locale) override;
    void download(const std::string& locale, const std::function<void(double)>& progress) override;

    std::vector<std::string> supported;
    std::map<std::string, SpeechModelStatus> statuses;
    // Reported in order by a download; then the locale is installed, unless `failure` is set.
    std::vector<double> fractions{0.25, 1.0};
    std::optional<std::string> failure;
};

// An app model over the fake platform with what the settings windows are built from.
class SettingsFixture : public AppModelFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The model, with settings and without services (the first-run setup is pending).
    AppModel& startFresh();
    // The model of an installation that has been through setup, its settings file written first.
    AppModel& startInstalled(const std::string& settingsJson = "{}");
    SettingsStore& store() { return *model->settingsStore(); }
    // The settings file as a text.
    std::string settingsFile() const;
    SettingsContext& context();

    std::shared_ptr<FakeSpeechModels> speech = std::make_shared<FakeSpeechModels>();
    std::unique_ptr<ConnectionState> connection;
    std::unique_ptr<SettingsContext> settingsContext;
};

} // namespace quillmere::test
