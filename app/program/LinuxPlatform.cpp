#include "app/program/LinuxPlatform.h"

#include "app/notes/DesktopNoteWindows.h"
#include "app/voice/EngineTranscription.h"

#include "core/llm/LLMClient.h"
#include "core/notes/ExtensionCopy.h"
#include "core/platform/AppIdentity.h"
#include "core/platform/DesktopEntries.h"
#include "core/platform/HomeFolder.h"
#include "linux/atspi/AtspiBrowserUrlReader.h"
#include "linux/atspi/SessionAccessibility.h"
#include "linux/dbus/DBusSessionEvents.h"
#include "linux/net/NetlinkPathMonitor.h"
#include "linux/pulse/PulseAudioInputProcesses.h"
#include "linux/pulse/StreamOwnerIdentity.h"
#include "linux/x11/X11ApplicationWindowTitles.h"
#include "linux/x11/X11IdleTimeSource.h"
#include "linux/x11/X11ScreenGrabber.h"
#include "linux/x11/X11WindowActivation.h"
#include "linux/x11/X11WindowSystem.h"
#include "linux/x11/XcbConnection.h"

#include <QCoreApplication>

#include <cstdlib>

namespace quillmere {

namespace {

class LinuxDesktop final : public Desktop {
public:
    LinuxDesktop(MainLoop& loop, const AppIdentityResolver& resolver)
        : m_windows(m_connection, loop, resolver)
        , m_grabber(m_connection)
        , m_sessionEvents(loop)
        , m_audio([identity = StreamOwnerIdentity(resolver)](const AudioStreamOwner& owner) {
            return identity.bundleId(owner);
        })
        , m_titles(resolver)
    {
    }

    WindowSystem& windows() override { return m_windows; }
    ScreenGrabber& grabber() override { return m_grabber; }
    BrowserUrlReader& urls() override { return m_urls; }
    IdleTimeSource& idleTime() override { return m_idle; }
    SessionEvents& sessionEvents() override { return m_sessionEvents; }
    const AudioInputProcesses& audioProcesses() override { return m_audio; }
    ApplicationWindowTitles& windowTitles() override { return m_titles; }
    std::unique_ptr<NetworkPathMonitor> networkPathMonitor() override
    {
        return std::make_unique<NetlinkPathMonitor>();
    }
    void activateWindow(WindowSystem::WindowId window) override { activateX11Window(m_connection, window); }

private:
    XcbConnection m_connection;
    X11WindowSystem m_windows;
    X11ScreenGrabber m_grabber;
    AtspiBrowserUrlReader m_urls;
    X11IdleTimeSource m_idle;
    DBusSessionEvents m_sessionEvents;
    PulseAudioInputProcesses m_audio;
    X11ApplicationWindowTitles m_titles;
};

} // namespace

LinuxPlatform::LinuxPlatform()
    : m_preferences(Preferences::defaultFolder(), std::string(AppIdentity::quillmereBundleId))
    , m_resolver(DesktopEntries::load())
    , m_access(m_resolver)
    , m_speechModels(std::make_shared<SpeechModels>(SpeechCatalogue::builtIn(), SpeechModels::defaultFolder(), *m_speechEngine))
{
}

LinuxPlatform::~LinuxPlatform() = default;

Subscription LinuxPlatform::switchAccessibilityOn()
{
    auto accessibility = std::make_shared<SessionAccessibility>();
    // Switched back when the subscription ends.
    return Subscription([accessibility]() mutable { accessibility.reset(); });
}

std::unique_ptr<Desktop> LinuxPlatform::openDesktop()
{
    return std::make_unique<LinuxDesktop>(m_loop, m_resolver);
}

std::unique_ptr<NoteWindowing> LinuxPlatform::openNoteWindows(std::shared_ptr<AppDatabase> database,
                                                              NoteWindowing::Events events)
{
    return DesktopNoteWindows::open(std::move(database), std::move(events));
}

std::filesystem::path LinuxPlatform::executable()
{
    return QCoreApplication::applicationFilePath().toStdString();
}

std::shared_ptr<LLMCompleting> LinuxPlatform::modelClient()
{
    return std::make_shared<LLMClient>();
}

std::filesystem::path LinuxPlatform::applicationFolder()
{
    std::error_code error;
    auto program = std::filesystem::canonical(executable(), error);
    if (error)
        program = executable();
    for (auto folder = program.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (std::filesystem::exists(folder / "bundle.json", error))
            return folder;
        if (folder == folder.root_path())
            break;
    }
    return program.parent_path();
}

std::unique_ptr<LiveTranscription> LinuxPlatform::liveTranscription(std::shared_ptr<VoiceRecording> recording,
                                                                    const std::string& locale,
                                                                    LiveTranscription::UpdateHandler onUpdate,
                                                                    LiveTranscription::PhaseHandler onPhase)
{
    return std::make_unique<EngineTranscription>(std::move(recording), locale, *m_speechModels, std::move(onUpdate),
                                                 std::move(onPhase));
}

std::string LinuxPlatform::transcribeFile(const std::filesystem::path& file, const std::string& locale)
{
    return VoiceTranscriber::transcribe(file, locale, *m_speechModels);
}

GlobalShortcuts* LinuxPlatform::globalShortcuts()
{
    if (!m_shortcuts)
        m_shortcuts = std::make_unique<X11GlobalShortcuts>(m_loop);
    return m_shortcuts.get();
}

std::filesystem::path LinuxPlatform::extensionCopyFolder()
{
    return ExtensionCopy::defaultFolder(AppIdentity::quillmereName);
}

std::filesystem::path LinuxPlatform::stateFolder()
{
    std::filesystem::path stateHome;
    if (const char* configured = std::getenv("XDG_STATE_HOME"); configured && *configured == '/')
        stateHome = configured;
    else
        stateHome = homeFolder() / ".local" / "state";
    return stateHome / "quillmere";
}

} // namespace quillmere
