#pragma once

#include "app/voice/DictationEditor.h"
#include "app/voice/DictationEvents.h"
#include "app/voice/DictationReturn.h"
#include "app/voice/DictationWindow.h"
#include "app/voice/LiveTranscription.h"
#include "app/voice/SearchDictationField.h"
#include "core/base/AppClock.h"
#include "core/base/MainLoop.h"
#include "core/base/Subscription.h"
#include "core/voice/VoiceRecorder.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

namespace quillmere {

class AudioInput;
class VoiceRecordingModel;

// The dictations of the application: speaking into a note's editor and into the overview's search field.
// Owns the one microphone recorder and runs at most one dictation at a time; drives the editor's live
// text or the search field from the transcriber's events, switches the language, finishes (waiting for
// the final text off the main thread) or cancels, deletes the audio at every end, and takes the user
// back where a spoken note came from. Main thread only.
class DictationController final : public QObject {
    Q_OBJECT

public:
    using TranscriptionFactory = std::function<std::unique_ptr<LiveTranscription>(
        std::shared_ptr<VoiceRecording> recording, const std::string& locale, LiveTranscription::UpdateHandler onUpdate,
        LiveTranscription::PhaseHandler onPhase)>;

    // What the dictations take from the application around them.
    struct Host {
        // The data folder the recordings go into (its "dictation" folder).
        std::function<std::filesystem::path()> dataDirectory;
        // The dictation languages, primary then secondary; none without settings (nothing starts then).
        std::function<std::optional<std::pair<std::string, std::string>>()> locales;
        TranscriptionFactory transcription;
        // The menu-bar icon's warning flash, when a recording cannot start.
        std::function<void()> warn;
        // The meeting a note written now belongs to, if any.
        std::function<std::optional<std::int64_t>()> meetingForNewNote;
        // The active window when it belongs to another application.
        std::function<std::optional<WindowSystem::WindowId>()> frontmostApp;
        // Activates the window's application, or with none steps this application back so that the one
        // before it comes to the front.
        std::function<void(std::optional<WindowSystem::WindowId>)> returnTo;
    };

    // The three actions a note editor calls while it writes.
    struct Actions {
        std::function<void()> toggle;         // Ctrl+D, the Speak button, Return while dictating
        std::function<void()> cancel;         // Escape while dictating
        std::function<void()> switchLanguage; // Ctrl+L while dictating
    };

    // Level meter updates while a note dictation runs.
    static constexpr Seconds levelInterval{0.08};
    static constexpr Seconds warningFlash{2.0};
    static constexpr std::string_view noSpeechMessage = "No speech recognized";
    static constexpr std::string_view noTranscriptPrefix = "No transcript: ";

    // `microphone` and `loop` must outlive the controller.
    DictationController(AudioInput& microphone, MainLoop& loop, const AppClock& clock, Host host, QObject* parent = nullptr);
    // Waits for the finishing jobs still running (each is bounded by the transcriber's limit).
    ~DictationController() override;

    // The registries that open windows for a spoken note, and the overview's search field; either may be
    // null, which leaves their dictations out.
    void setWindows(DictationWindows* windows) { m_windows = windows; }
    void setSearchField(SearchDictationField* field) { m_searchField = field; }

    bool isDictating() const { return m_note != nullptr; }
    bool isSearchDictating() const { return m_search != nullptr; }
    // The live state of the running note dictation, null when none runs.
    std::shared_ptr<VoiceRecordingModel> noteModel() const;

    // "Speak a Note": a new note (the running meeting's notes during a meeting) with a dictation that
    // returns to the application in front now.
    void speakNote();
    void startSpokenNote(std::optional<WindowSystem::WindowId> returnApp);
    // Dictation at the cursor of the editor; it stays where it is afterwards.
    void requestDictation(const std::shared_ptr<DictationEditor>& editor, const std::shared_ptr<DictationWindow>& window);
    void startDictation(const std::shared_ptr<DictationEditor>& editor, const std::shared_ptr<DictationWindow>& window,
                        DictationReturn returning);
    // `keepText`: finish and insert the final text; else cancel and restore the text from before.
    // `followReturn`: after finishing, take the user where the dictation says; else stay.
    void stopDictation(bool keepText, bool followReturn);
    // The actions for an editor; each does nothing once the editor, the window or the controller is gone.
    Actions actions(const std::weak_ptr<DictationEditor>& editor, const std::weak_ptr<DictationWindow>& window);
    void toggleDictation(const std::shared_ptr<DictationEditor>& editor, const std::shared_ptr<DictationWindow>& window);
    // Cancels; a still blank note opened by "Speak a Note" closes and the user goes back.
    void cancelDictation();
    void switchDictationLanguage();

    // The search field's microphone: stops a running search dictation keeping its text, else starts one
    // unless a note dictation runs.
    void toggleSearchDictation();
    void startSearchDictation();
    // `keepText`: wait for the final text and hand it to the field (`submit` runs the search); else the
    // field gets its earlier text back at once.
    void stopSearchDictation(bool keepText, bool submit);

Q_SIGNALS:
    // A note dictation started or stopped.
    void dictatingChanged();

private:
    struct NoteSession;
    struct SearchSession;

    std::shared_ptr<VoiceRecording> startRecording(std::string_view work);
    // `modelMissing`: the transcription failed for want of a speech model.
    void finishNote(const std::shared_ptr<NoteSession>& session, DictationReturn returning,
                    const std::optional<std::string>& text, const std::string& error, bool modelMissing);
    void runReturn(const DictationReturn& returning, const std::weak_ptr<DictationWindow>& window, bool inserted);
    // Runs `job` on a thread of its own; the controller waits for it when it goes.
    void inBackground(std::function<void()> job);
    // Cancels the transcription and lets it go off the main thread.
    void abandon(std::shared_ptr<LiveTranscription> transcription);

    AudioInput& m_microphone;
    MainLoop& m_loop;
    const AppClock& m_clock;
    Host m_host;
    DictationWindows* m_windows = nullptr;
    SearchDictationField* m_searchField = nullptr;
    std::shared_ptr<NoteSession> m_note;
    std::shared_ptr<SearchSession> m_search;
    VoiceRecorder m_recorder;
    struct Job;
    std::list<Job> m_jobs;
};

} // namespace quillmere
