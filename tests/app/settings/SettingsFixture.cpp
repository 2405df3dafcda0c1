#include "tests/app/settings/SettingsFixture.h"

#include "core/base/ReadFile.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace quillmere::test {

SpeechModelStatus FakeSpeechModels::status(const std::string& locale)
{
    std::unique_lock lock(m_mutex);
    m_statusThreads.push_back(std::this_thread::get_id());
    m_released.wait_for(lock, std::chrono::seconds(3), [this] { return !m_held; });
    const auto found = statuses.find(locale);
    return found == statuses.end() ? SpeechModelStatus::unsupported() : found->second;
}

void FakeSpeechModels::download(const std::string& locale, const std::function<void(double)>& progress)
{
    for (double fraction : fractions)
        progress(fraction);
    std::unique_lock lock(m_mutex);
    m_released.wait_for(lock, std::chrono::seconds(3), [this] { return !m_downloadsHeld; });
    if (failure)
        throw std::runtime_error(*failure);
    statuses[locale] = SpeechModelStatus::installed();
}

void FakeSpeechModels::holdDownloads()
{
    std::lock_guard lock(m_mutex);
    m_downloadsHeld = true;
}

void FakeSpeechModels::releaseDownloads()
{
    {
        std::lock_guard lock(m_mutex);
        m_downloadsHeld = false;
    }
    m_released.notify_all();
}

void FakeSpeechModels::hold()
{
    std::lock_guard lock(m_mutex);
    m_held = true;
}

void FakeSpeechModels::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_released.notify_all();
}

std::vector<std::thread::id> FakeSpeechModels::statusThreads() const
{
    std::lock_guard lock(m_mutex);
    return m_statusThreads;
}

void SettingsFixture::SetUp()
{
    AppModelFixture::SetUp();
    connection = std::make_unique<ConnectionState>(platform->model);
    permissionChecks = std::make_unique<SerialQueue>();
}

void SettingsFixture::TearDown()
{
    settingsContext.reset();
    permissionChecks.reset();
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
            *permissionChecks,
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

void SettingsFixture::linkTheScreenshotFolderElsewhere()
{
    platform->desktop.windows.setScreens({{7, {0, 0, 1920, 1080}}});
    showWindow(1, "Editor", "draft.txt");
    platform->desktop.windows.activate(1);
    writeSettingsFile();
    std::filesystem::create_directories(sandbox() / "elsewhere");
    std::filesystem::create_directory_symlink(sandbox() / "elsewhere", data / "shots");
}

} // namespace quillmere::test
