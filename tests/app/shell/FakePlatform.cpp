#include "tests/app/shell/FakePlatform.h"

#include "core/platform/AppIdentity.h"
#include "core/storage/DataDirectory.h"

#include <stdexcept>
#include <utility>

namespace quillmere::test {

namespace {

class FakeDesktop final : public Desktop {
public:
    explicit FakeDesktop(FakeDesktopParts& parts)
        : m_parts(parts)
    {
    }
    WindowSystem& windows() override { return m_parts.windows; }
    ScreenGrabber& grabber() override { return m_parts.grabber; }
    BrowserUrlReader& urls() override { return m_parts.urls; }
    IdleTimeSource& idleTime() override { return m_parts.idleTime; }
    SessionEvents& sessionEvents() override { return m_parts.sessionEvents; }
    const AudioInputProcesses& audioProcesses() override { return m_parts.audio; }
    ApplicationWindowTitles& windowTitles() override { return m_parts.titles; }
    std::unique_ptr<NetworkPathMonitor> networkPathMonitor() override { return nullptr; }
    void activateWindow(WindowSystem::WindowId window) override { m_parts.activated.push_back(window); }

private:
    FakeDesktopParts& m_parts;
};

} // namespace

FakePlatform::FakePlatform(const std::filesystem::path& folder)
    : folder(folder)
    , testClock(instantFromEpochSeconds(1'750'000'000.0))
    , defaults(folder / "config", std::string(AppIdentity::quillmereBundleId))
{
    defaults.setText(DataDirectory::defaultsKey, (folder / "data").string());
    systemAccess.display = true;
}

Subscription FakePlatform::switchAccessibilityOn()
{
    ++accessibilitySwitches;
    systemAccess.accessibility = true;
    return Subscription([this] { systemAccess.accessibility = false; });
}

std::unique_ptr<Desktop> FakePlatform::openDesktop()
{
    if (desktopFails)
        throw std::runtime_error("No X display");
    return std::make_unique<FakeDesktop>(desktop);
}

std::unique_ptr<NoteWindowing> FakePlatform::openNoteWindows(std::shared_ptr<AppDatabase> database,
                                                             NoteWindowing::Events events)
{
    if (makeNoteWindows)
        return makeNoteWindows(std::move(database), std::move(events));
    if (!offersNoteWindows)
        return nullptr;
    auto windows = std::make_unique<FakeNoteWindows>(std::move(events));
    noteWindows = windows.get();
    if (prepareNoteWindows)
        prepareNoteWindows(*windows);
    return windows;
}

} // namespace quillmere::test
