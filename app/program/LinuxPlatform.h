#pragma once

#include "app/shell/Platform.h"
#include "app/shell/QtMainLoop.h"
#include "app/program/X11GlobalShortcuts.h"
#include "core/platform/AppIdentityResolver.h"
#include "core/voice/SpeechModels.h"
#include "linux/access/LinuxSystemAccess.h"
#include "linux/pulse/PulseAudioInput.h"
#include "linux/secret/SecretCredentialStore.h"
#include "linux/speech/SherpaOnnxEngine.h"

#include <memory>

namespace quillmere {

// The application's platform: Qt's main loop, the system clock, the user defaults of
// "de.orvanto.Quillmere", the Secret Service, and the X11, D-Bus, PulseAudio, AT-SPI and netlink
// implementations of the desktop's facilities; PulseAudio's microphone and sherpa-onnx's recogniser with
// the models of the built-in catalogue.
class LinuxPlatform final : public Platform {
public:
    LinuxPlatform();
    ~LinuxPlatform() override;

    MainLoop& mainLoop() override { return m_loop; }
    const AppClock& clock() override { return m_clock; }
    Preferences& preferences() override { return m_preferences; }
    CredentialStore& credentials() override { return m_credentials; }
    SystemAccess& access() override { return m_access; }
    Subscription switchAccessibilityOn() override;
    // Fails with X11Error when the X display cannot be opened.
    std::unique_ptr<Desktop> openDesktop() override;
    std::filesystem::path executable() override;
    std::shared_ptr<LLMCompleting> modelClient() override;
    // The folder above the program that holds bundle.json; the program's own folder outside one.
    std::filesystem::path applicationFolder() override;
    std::filesystem::path extensionCopyFolder() override;
    // $XDG_STATE_HOME when it is an absolute path, else ~/.local/state; then "quillmere".
    std::filesystem::path stateFolder() override;
    HostManifest hostManifest() override { return HostManifest::forCurrentUser(); }
    AudioInput& microphone() override { return m_microphone; }
    std::unique_ptr<LiveTranscription> liveTranscription(std::shared_ptr<VoiceRecording> recording, const std::string& locale,
                                                         LiveTranscription::UpdateHandler onUpdate,
                                                         LiveTranscription::PhaseHandler onPhase) override;
    std::string transcribeFile(const std::filesystem::path& file, const std::string& locale) override;
    // Key grabs on the X display, opened on first use.
    GlobalShortcuts* globalShortcuts() override;
    // The Qt windows of app/notes over the data folder's notes and meetings.
    std::unique_ptr<NoteWindowing> openNoteWindows(std::shared_ptr<AppDatabase> database,
                                                   NoteWindowing::Events events) override;
    // The speech engine and models dictation uses, for the settings' model downloads.
    std::shared_ptr<SherpaOnnxEngine> speechEngine() const { return m_speechEngine; }
    std::shared_ptr<SpeechModels> speechModels() const { return m_speechModels; }
    // The applications' identities from the desktop entries read once at construction.
    const AppIdentityResolver& identities() const { return m_resolver; }

private:
    QtMainLoop m_loop;
    SystemClock m_clock;
    Preferences m_preferences;
    SecretCredentialStore m_credentials;
    AppIdentityResolver m_resolver;
    LinuxSystemAccess m_access;
    PulseAudioInput m_microphone;
    // Shared with the settings' download of models, which may outlive a window.
    std::shared_ptr<SherpaOnnxEngine> m_speechEngine = std::make_shared<SherpaOnnxEngine>();
    std::shared_ptr<SpeechModels> m_speechModels;
    std::unique_ptr<X11GlobalShortcuts> m_shortcuts;
};

} // namespace quillmere
