#pragma once

#include "app/voice/DictationController.h"
#include "app/voice/DictationEditor.h"
#include "app/voice/DictationWindow.h"
#include "app/voice/LiveTranscription.h"
#include "app/voice/SearchDictationField.h"
#include "app/voice/VoiceRecordingModel.h"
#include "core/platform/AudioInput.h"

#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quillmere::test {

// A microphone that records what the test says into it, or refuses to start.
class FakeMicrophone final : public AudioInput {
public:
    void start(Samples samples) override;
    void stop() override;

    // Delivers one block as the capture thread would, while recording.
    void speak(std::vector<float> samples);
    bool isRecording() const;

    bool refuses = false;

private:
    mutable std::mutex m_mutex;
    Samples m_samples;
};

// The test's side of one fake live transcription: what the dictation asked of it, the results it
// reports, and the outcome of its finish, which waits until the test decides it.
class TranscriptionScript {
public:
    std::shared_ptr<VoiceRecording> recording;
    std::string locale;
    LiveTranscription::UpdateHandler onUpdate;
    LiveTranscription::PhaseHandler onPhase;

    // "start", "switch <locale>", "cancel", "finish", in the order they came.
    std::vector<std::string> calls() const;
    void record(std::string call);

    void update(const std::string& locale, LiveTranscript transcript) { onUpdate(locale, std::move(transcript)); }
    void phase(const TranscriberPhase& phase) { onPhase(phase); }
    // Decides the finish: the text, or the error it fails with. Only the first decision counts.
    void finishWith(std::string text);
    void failWith(std::exception_ptr error);
    // Blocks the finishing thread until decided.
    std::string awaitFinish();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::promise<std::string> m_finish;
    std::shared_future<std::string> m_outcome = m_finish.get_future().share();
    bool m_decided = false;
};

class FakeTranscription final : public LiveTranscription {
public:
    explicit FakeTranscription(std::shared_ptr<TranscriptionScript> script)
        : m_script(std::move(script))
    {
    }
    void start() override { m_script->record("start"); }
    void switchLocale(const std::string& locale) override { m_script->record("switch " + locale); }
    void cancel() override { m_script->record("cancel"); }
    std::string finish() override
    {
        m_script->record("finish");
        return m_script->awaitFinish();
    }

private:
    std::shared_ptr<TranscriptionScript> m_script;
};

// Makes fake transcriptions and keeps their scripts, newest last.
struct FakeTranscriptions {
    DictationController::TranscriptionFactory factory();
    std::vector<std::shared_ptr<TranscriptionScript>> scripts;
    // Lets every finish still waiting end (with no text), so that nothing waits for the test any more.
    void releaseAll();
};

// A note editor that keeps a plain text (ASCII, so bytes are UTF-16 units) with a selection and records
// what the dictation asked of it, in the order it came.
class FakeEditor final : public DictationEditor {
public:
    explicit FakeEditor(std::string text = {}, TextSelection selection = {});

    bool isInVisibleWindow() const override { return visible; }
    const VoiceRecordingModel* dictation() const override { return m_model.get(); }
    void startDictation(std::shared_ptr<VoiceRecordingModel> model) override;
    void setFinishing(bool finishing) override;
    void showLiveTranscript(const LiveTranscript& transcript, bool dimmed) override;
    void finishDictation(const std::string& text) override;
    void cancelDictation(const std::optional<std::string>& message) override;
    std::optional<TextSelection> restoreReplacedText() override;
    void endDictation() override;
    void select(TextSelection selection) override;
    void moveCursorToEnd() override;

    // The text as the user sees it, live dictation text included.
    std::string shown() const;

    std::string text;
    TextSelection selection;
    bool visible = true;
    bool finishing = false;
    bool dimmed = false;
    std::optional<std::string> message;
    std::vector<std::string> calls;

private:
    std::shared_ptr<VoiceRecordingModel> m_model;
    // The text the dictation covered while it runs, and where it stood.
    std::optional<std::string> m_covered;
    TextSelection m_point;
    std::string m_live;
};

class FakeWindow final : public DictationWindow {
public:
    FakeWindow(Kind kind, std::shared_ptr<FakeEditor> editor, std::optional<WindowSystem::WindowId> previousApp = {});

    Kind kind() const override { return m_kind; }
    bool isVisible() const override { return visible; }
    std::shared_ptr<DictationEditor> editor() override { return fakeEditor; }
    bool isBlank() const override;
    std::optional<WindowSystem::WindowId> previousApp() const override { return m_previousApp; }
    void close() override;
    void setReturnApp(std::optional<WindowSystem::WindowId> app) override { returnApp = app; }
    void flush() override { ++flushes; }

    std::shared_ptr<FakeEditor> fakeEditor;
    bool visible = true;
    bool closed = false;
    int flushes = 0;
    std::optional<WindowSystem::WindowId> returnApp;

private:
    Kind m_kind;
    std::optional<WindowSystem::WindowId> m_previousApp;
};

// The note registries: they hand out windows the test prepared, or fresh ones, and keep them open
// until closed.
class FakeWindows final : public DictationWindows {
public:
    std::shared_ptr<DictationWindow> openNewNote() override;
    std::shared_ptr<DictationWindow> openMeetingNotes(std::int64_t meetingId) override;

    std::optional<WindowSystem::WindowId> previousApp; // what a new note window remembers
    bool meetingLoads = true;
    std::vector<std::shared_ptr<FakeWindow>> opened;
};

// The overview's search field: its search text, the text kept during a dictation, and the searches run.
class FakeSearchField final : public SearchDictationField {
public:
    void beginSearchDictation(std::shared_ptr<VoiceRecordingModel> model) override;
    void endSearchDictation(const std::optional<std::string>& text, bool submit) override;
    const VoiceRecordingModel* searchDictation() const override { return model.get(); }

    std::string searchText;
    std::optional<std::string> textBefore;
    std::shared_ptr<VoiceRecordingModel> model;
    std::vector<std::string> searches;
    int focusToken = 0;
};

} // namespace quillmere::test
