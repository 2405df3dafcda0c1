#include "tests/app/settings/SettingsFixture.h"

#include "core/base/AtomicFile.h"

#include <stdexcept>

namespace quillmere::test {

SpeechModelStatus FakeSpeechModels::status(const std::string& locale)
{
    const auto found = statuses.find(locale);
    return found == statuses.end() ? SpeechModelStatus::unsupported() : found->second;
}

void FakeSpeechModels::download(const std::string& locale, const std::function<void(double)>& progress)
{
    for (double fraction : fractions)
        progress(fraction);
    if (failure)
        throw std::runtime_error(*failure);
    statuses[locale] = SpeechModelStatus::installed();
}

void SettingsFixture::SetUp()
{
    AppModelFixture::SetUp();
    connection = std::make_unique<ConnectionState>(platform->model);
}

void SettingsFixture::TearDown()
{
    settingsContext.reset();
    connection.reset();
    AppModelFixture::TearDown();
}

AppModel& SettingsFixture::startFresh() { return start(); }

AppModel& SettingsFixture::startInstalled(const std::string& settingsJson)
{
    writeSettingsFile(settingsJson);
    return start();
}

std::string SettingsFixture::settingsFile() const { return readFile(data / SettingsStore::fileName); }

SettingsContext& SettingsFixture::context()
{
    if (!settingsContext) {
        settingsContext = std::make_unique<SettingsContext>(SettingsContext{
            *model,
            *connection,
            platform->systemAccess,
            platform->testClock,
            speech,
            AutostartEntry(sandbox() / "config-home", "/opt/quillmere/quillmere"),
            [this] { return platform->hostManifest(); },
            [] { return std::vector<AppChoice>{{"org.gnome.TextEditor", "Text Editor"}}; },
            [] { return std::vector<AppChoice>{{"org.gnome.Calculator", "Calculator"}}; },
        });
    }
    return *settingsContext;
}

} // namespace quillmere::test
