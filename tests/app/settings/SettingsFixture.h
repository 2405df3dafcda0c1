#pragma once

#include "app/settings/ConnectionState.h"
#include "app/settings/SettingsContext.h"
#include "app/settings/SpeechModelSource.h"
#include "app/shell/SerialQueue.h"
#include "tests/app/shell/AppModelFixture.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quillmere::test {

// Speech models a test decides: the supported locales, each locale's status, and what a download does.
// Records the threads that read a status; status reads, and downloads after their last report, can be
// held until the test lets them go.
class FakeSpeechModels final : public SpeechModelSource {
public:
    std::vector<std::string> supportedLocales() override { return supported; }
    SpeechModelStatus status(const std::string& locale) override;
    void download(const std::string& locale, const std::function<void(double)>& progress) override;

    // Status reads wait (for a few seconds at most) until release().
    void hold();
    void release();
    // Downloads wait after their last report (for a few seconds at most) until releaseDownloads().
    void holdDownloads();
    void releaseDownloads();
    std::vector<std::thread::id> statusThreads() const;

    std::vector<std::string> supported;
    std::map<std::string, SpeechModelStatus> statuses;
    // Reported in order by a download; then the locale is installed, unless `failure` is set.
    std::vector<double> fractions{0.25, 1.0};
    std::optional<std::string> failure;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held = false;
    bool m_downloadsHeld = false;
    std::vector<std::thread::id> m_statusThreads;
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
    // An editor in front on one screen, the settings file written, and the data folder's screenshot
    // folder a link to a folder elsewhere: the first capture finds it cannot store its picture.
    void linkTheScreenshotFolderElsewhere();

    std::shared_ptr<FakeSpeechModels> speech = std::make_shared<FakeSpeechModels>();
    std::unique_ptr<ConnectionState> connection;
    // Outlives the windows and monitors of a test, and ends before the platform whose access it asks.
    std::unique_ptr<SerialQueue> permissionChecks;
    std::unique_ptr<SettingsContext> settingsContext;
};

} // namespace quillmere::test
