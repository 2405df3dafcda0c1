#pragma once

#include "app/voice/LiveTranscription.h"
#include "app/shell/GlobalShortcuts.h"
#include "app/shell/NoteWindowing.h"
#include "core/base/AppClock.h"
#include "core/base/MainLoop.h"
#include "core/base/Subscription.h"
#include "core/llm/LLMCompleting.h"
#include "core/notes/HostManifest.h"
#include "core/platform/ApplicationWindowTitles.h"
#include "core/platform/AudioInput.h"
#include "core/platform/AudioInputProcesses.h"
#include "core/platform/BrowserUrlReader.h"
#include "core/platform/CredentialStore.h"
#include "core/platform/IdleTimeSource.h"
#include "core/platform/NetworkPathMonitor.h"
#include "core/platform/Preferences.h"
#include "core/platform/ScreenGrabber.h"
#include "core/platform/SessionEvents.h"
#include "core/platform/SystemAccess.h"
#include "core/platform/WindowSystem.h"

#include <filesystem>
#include <memory>
#include <string>

namespace quillmere {

class VoiceRecording;
class AppDatabase;

// The facilities the recording services read the desktop through, opened when the services start.
// Each lives as long as the object that hands it out.
class Desktop {
public:
    virtual ~Desktop() = default;

    virtual WindowSystem& windows() = 0;
    virtual ScreenGrabber& grabber() = 0;
    virtual BrowserUrlReader& urls() = 0;
    virtual IdleTimeSource& idleTime() = 0;
    virtual SessionEvents& sessionEvents() = 0;
    virtual const AudioInputProcesses& audioProcesses() = 0;
    virtual ApplicationWindowTitles& windowTitles() = 0;
    // A new monitor for the analysis worker, or null where there is none.
    virtual std::unique_ptr<NetworkPathMonitor> networkPathMonitor() = 0;
    // Brings the window to the front with the keyboard focus, and so its application (the window
    // manager's _NET_ACTIVE_WINDOW request). Main thread.
    virtual void activateWindow(WindowSystem::WindowId window) = 0;
};

// What the app model takes from the process around it: the main loop, the clock, the user defaults,
// the secret store, the session's reachable facilities, and the desktop for the recording services.
// The application hands in the Linux implementations; tests hand in fakes.
class Platform {
public:
    virtual ~Platform() = default;

    virtual MainLoop& mainLoop() = 0;
    virtual const AppClock& clock() = 0;
    virtual Preferences& preferences() = 0;
    virtual CredentialStore& credentials() = 0;
    virtual SystemAccess& access() = 0;
    // Switches the session's accessibility on until the returned subscription ends, so that browsers
    // started meanwhile give their page addresses; returns at once (the switching happens in the
    // background). Asked for by the copy of the program that holds its data folder, before any window.
    virtual Subscription switchAccessibilityOn() = 0;
    // Opens the desktop's facilities; fails with the facility's error when one cannot be opened.
    virtual std::unique_ptr<Desktop> openDesktop() = 0;
    // The program to start again when the application relaunches itself.
    virtual std::filesystem::path executable() = 0;
    // A new client of the language model server, for one service.
    virtual std::shared_ptr<LLMCompleting> modelClient() = 0;
    // The application folder (the one holding bundle.json): the clip host and "extension" are there.
    virtual std::filesystem::path applicationFolder() = 0;
    // Where the user's copy of the browser extension is kept.
    virtual std::filesystem::path extensionCopyFolder() = 0;
    // The application's own folder of state ($XDG_STATE_HOME/quillmere): what must outlive a data
    // folder that refuses writes is kept there.
    virtual std::filesystem::path stateFolder() = 0;
    // The native messaging host manifests of the user's browsers.
    virtual HostManifest hostManifest() = 0;
    // The microphone dictations record from.
    virtual AudioInput& microphone() = 0;
    // A live transcription of the recording in the locale, by the voice engine.
    virtual std::unique_ptr<LiveTranscription> liveTranscription(std::shared_ptr<VoiceRecording> recording,
                                                                 const std::string& locale,
                                                                 LiveTranscription::UpdateHandler onUpdate,
                                                                 LiveTranscription::PhaseHandler onPhase) = 0;
    // Transcribes a whole audio file (a stored voice note); fails with the reason. Any thread.
    virtual std::string transcribeFile(const std::filesystem::path& file, const std::string& locale) = 0;

    // The desktop's global shortcuts; null where there are none.
    virtual GlobalShortcuts* globalShortcuts() = 0;
    // The note windows, the meeting-notes windows and the marked-moment note panel over the database,
    // reporting to `events`; null where the application has none.
    virtual std::unique_ptr<NoteWindowing> openNoteWindows(std::shared_ptr<AppDatabase> database,
                                                           NoteWindowing::Events events) = 0;
};

} // namespace quillmere
