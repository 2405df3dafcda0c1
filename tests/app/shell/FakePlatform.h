#pragma once

#include "app/shell/Platform.h"
#include "app/shell/Shell.h"
#include "tests/app/voice/DictationFakes.h"
#include "tests/app/shell/FakeGlobalShortcuts.h"
#include "tests/app/shell/FakeNoteWindows.h"
#include "tests/support/FakeApplicationWindowTitles.h"
#include "tests/support/FakeAudioInputProcesses.h"
#include "tests/support/FakeBrowserUrlReader.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/FakeIdleTimeSource.h"
#include "tests/support/FakeModelClient.h"
#include "tests/support/FakeScreenGrabber.h"
#include "tests/support/FakeSessionEvents.h"
#include "tests/support/FakeSystemAccess.h"
#include "tests/support/FakeWindowSystem.h"
#include "tests/support/ManualMainLoop.h"
#include "tests/support/TestClock.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillmere::test {

// The desktop of a test: fakes the test reaches through the platform.
struct FakeDesktopParts {
    explicit FakeDesktopParts(MainLoop& loop)
        : grabber(Bitmap(1920, 1080))
        , sessionEvents(loop)
    {
    }

    FakeWindowSystem windows;
    FakeScreenGrabber grabber;
    FakeBrowserUrlReader urls;
    FakeIdleTimeSource idleTime;
    FakeSessionEvents sessionEvents;
    FakeAudioInputProcesses audio;
    FakeApplicationWindowTitles titles;
    // The windows the model asked to activate, in order.
    std::vector<WindowSystem::WindowId> activated;
};

// A platform of fakes over a folder of the test: the user defaults live in `folder`/config, and the
// data folder is `folder`/data unless the defaults name another; the application folder is
// `folder`/app, the extension copy `folder`/extension-copy and the browsers' configuration
// `folder`/browsers. Both permissions granted; every service shares the one fake model client.
class FakePlatform final : public Platform {
public:
    explicit FakePlatform(const std::filesystem::path& folder);

    MainLoop& mainLoop() override { return loop; }
    const AppClock& clock() override { return testClock; }
    Preferences& preferences() override { return defaults; }
    CredentialStore& credentials() override { return secrets; }
    SystemAccess& access() override { return systemAccess; }
    // Switches the fake session's accessibility on, and off again when the subscription ends.
    Subscription switchAccessibilityOn() override;
    std::unique_ptr<Desktop> openDesktop() override;
    std::filesystem::path executable() override { return "/bin/true"; }
    std::shared_ptr<LLMCompleting> modelClient() override { return model; }
    std::filesystem::path applicationFolder() override { return folder / "app"; }
    std::filesystem::path extensionCopyFolder() override { return folder / "extension-copy"; }
    std::filesystem::path stateFolder() override { return folder / "state"; }
    HostManifest hostManifest() override { return HostManifest(folder / "browsers"); }
    AudioInput& microphone() override { return *audioInput; }
    std::unique_ptr<LiveTranscription> liveTranscription(std::shared_ptr<VoiceRecording> recording, const std::string& locale,
                                                         LiveTranscription::UpdateHandler onUpdate,
                                                         LiveTranscription::PhaseHandler onPhase) override
    {
        return transcription(std::move(recording), locale, std::move(onUpdate), std::move(onPhase));
    }
    std::string transcribeFile(const std::filesystem::path& file, const std::string& locale) override
    {
        return transcribe(file, locale);
    }
    GlobalShortcuts* globalShortcuts() override { return &shortcuts; }
    // Note windows only when the test asks for them; `noteWindows` then points to the model's fake ones.
    std::unique_ptr<NoteWindowing> openNoteWindows(std::shared_ptr<AppDatabase> database,
                                                   NoteWindowing::Events events) override;

    std::filesystem::path folder;
    std::shared_ptr<FakeModelClient> model = std::make_shared<FakeModelClient>();

    TestClock testClock;
    ManualMainLoop loop{testClock};
    Preferences defaults;
    FakeCredentialStore secrets;
    FakeSystemAccess systemAccess;
    int accessibilitySwitches = 0;
    FakeDesktopParts desktop{loop};
    bool desktopFails = false;
    FakeMicrophone fakeMicrophone;
    AudioInput* audioInput = &fakeMicrophone;
    FakeTranscriptions transcriptions;
    DictationController::TranscriptionFactory transcription = transcriptions.factory();
    // Stored voice notes: transcribed by this, which fails unless a test says otherwise.
    std::function<std::string(const std::filesystem::path&, const std::string&)> transcribe =
        [](const std::filesystem::path&, const std::string&) -> std::string { throw std::runtime_error("no speech model"); };
    FakeGlobalShortcuts shortcuts;
    bool offersNoteWindows = false;
    FakeNoteWindows* noteWindows = nullptr;
    // Runs on the note windows as they are made, before the model looks at them.
    std::function<void(FakeNoteWindows&)> prepareNoteWindows;
    // Makes the model's note windows in place of the fake ones (a test of the real windows).
    std::function<std::unique_ptr<NoteWindowing>(std::shared_ptr<AppDatabase>, NoteWindowing::Events)> makeNoteWindows;
};

// A shell that records what the model asked of it and answers the in-use alert as told.
class RecordingShell final : public Shell {
public:
    void openWindow(std::string_view sceneId) override { calls.push_back("open " + std::string(sceneId)); }
    bool openWindow(std::string_view sceneId, std::int64_t key) override
    {
        calls.push_back("open " + std::string(sceneId) + " " + std::to_string(key));
        return true;
    }
    void dismissWindow(std::string_view sceneId) override { calls.push_back("dismiss " + std::string(sceneId)); }
    void activate() override {}
    InUseAnswer askDataFolderInUse(const std::string& message, const std::string& informativeText) override
    {
        calls.push_back("alert " + message + " / " + informativeText);
        return answer;
    }
    void tell(const std::string& message, const std::string& informativeText) override
    {
        calls.push_back("tell " + message + " / " + informativeText);
    }

    InUseAnswer answer = InUseAnswer::quit;
    std::vector<std::string> calls;
};

} // namespace quillmere::test
