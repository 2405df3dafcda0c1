#include "app/voice/DictationController.h"

#include "app/voice/SpeechModelHint.h"
#include "app/voice/VoiceRecordingModel.h"
#include "core/base/Log.h"
#include "core/base/Text.h"
#include "core/base/TimeZone.h"
#include "core/voice/SpeechModelError.h"
#include "core/voice/VoiceError.h"
#include "core/voice/VoiceFiles.h"
#include "core/voice/VoiceRecording.h"

#include <QPointer>

#include <atomic>
#include <exception>
#include <thread>

namespace quillmere {

namespace {

// The part of the event loop both kinds of dictation share: phases go to the model, and a transcript
// only when it is in the model's language (a transcription replaced by a switch may still report).
void feed(VoiceRecordingModel& model, const DictationEvent& event)
{
    if (const auto* phase = std::get_if<TranscriberPhase>(&event)) {
        model.apply(*phase);
        return;
    }
    const auto& update = std::get<DictationUpdate>(event);
    if (update.locale != model.locale())
        return;
    model.setTranscript(update.transcript);
    if (model.phase().kind == VoiceRecordingModel::Phase::Kind::switching)
        model.setPhase(VoiceRecordingModel::Phase::recording());
}

} // namespace

struct DictationController::NoteSession {
    std::shared_ptr<VoiceRecording> recording;
    std::shared_ptr<LiveTranscription> transcription;
    std::shared_ptr<VoiceRecordingModel> model;
    std::weak_ptr<DictationEditor> editor;
    std::weak_ptr<DictationWindow> window;
    DictationReturn returning;
    std::shared_ptr<DictationEvents> events;
    Subscription level;
};

struct DictationController::SearchSession {
    std::shared_ptr<VoiceRecording> recording;
    std::shared_ptr<LiveTranscription> transcription;
    std::shared_ptr<DictationEvents> events;
    std::shared_ptr<VoiceRecordingModel> model;
};

struct DictationController::Job {
    std::shared_ptr<std::atomic<bool>> done;
    std::jthread thread;
};

DictationController::DictationController(AudioInput& microphone, MainLoop& loop, const AppClock& clock, Host host,
                                         QObject* parent)
    : QObject(parent)
    , m_microphone(microphone)
    , m_loop(loop)
    , m_clock(clock)
    , m_host(std::move(host))
    , m_recorder(m_microphone)
{
}

DictationController::~DictationController()
{
    if (m_note) {
        m_note->events->end();
        abandon(m_note->transcription);
        m_note->recording->discard();
    }
    if (m_search) {
        m_search->events->end();
        abandon(m_search->transcription);
        m_search->recording->discard();
    }
    m_recorder.stop();
    m_jobs.clear(); // joins
}

std::shared_ptr<VoiceRecordingModel> DictationController::noteModel() const
{
    return m_note ? m_note->model : nullptr;
}

std::shared_ptr<VoiceRecording> DictationController::startRecording(std::string_view work)
{
    try {
        return m_recorder.start(m_host.dataDirectory(), m_clock.now(), TimeZone::current(), VoiceFiles::dictationFolder);
    } catch (const std::exception& error) {
        Log::failure(std::string(work), error);
        if (m_host.warn)
            m_host.warn();
        return nullptr;
    }
}

void DictationController::speakNote()
{
    startSpokenNote(m_host.frontmostApp ? m_host.frontmostApp() : std::nullopt);
}

void DictationController::startSpokenNote(std::optional<WindowSystem::WindowId> returnApp)
{
    if (!m_windows)
        return;
    const auto meeting = m_host.meetingForNewNote ? m_host.meetingForNewNote() : std::nullopt;
    if (meeting) {
        if (auto window = m_windows->openMeetingNotes(*meeting)) {
            window->setReturnApp(returnApp);
            auto editor = window->editor();
            if (editor)
                editor->moveCursorToEnd();
            startDictation(editor, window, DictationReturn::backToCall(returnApp));
            return;
        }
    }
    if (auto window = m_windows->openNewNote())
        startDictation(window->editor(), window, DictationReturn::closeNote(window->previousApp()));
}

void DictationController::requestDictation(const std::shared_ptr<DictationEditor>& editor,
                                           const std::shared_ptr<DictationWindow>& window)
{
    // Linux asks no permission for the microphone.
    startDictation(editor, window, DictationReturn::stay());
}

void DictationController::startDictation(const std::shared_ptr<DictationEditor>& editor,
                                         const std::shared_ptr<DictationWindow>& window, DictationReturn returning)
{
    if (m_note || m_search || !editor || !editor->isInVisibleWindow() || editor->dictation())
        return;
    const auto locales = m_host.locales();
    if (!locales)
        return;
    auto recording = startRecording("dictation recording");
    if (!recording)
        return;

    auto model = std::make_shared<VoiceRecordingModel>(recording->startedAt(),
                                                       VoiceRecordingModel::Locales{locales->first, locales->second}, m_loop);
    std::weak_ptr<DictationEditor> weakEditor = editor;
    auto events = DictationEvents::create(m_loop, [model, weakEditor](const DictationEvent& event) {
        feed(*model, event);
        if (const auto shown = weakEditor.lock())
            shown->showLiveTranscript(model->transcript(),
                                      model->phase().kind == VoiceRecordingModel::Phase::Kind::switching);
    });
    std::shared_ptr<LiveTranscription> transcription = m_host.transcription(
        recording, model->locale(),
        [events](const std::string& locale, const LiveTranscript& transcript) {
            events->yield(DictationUpdate{locale, transcript});
        },
        [events](const TranscriberPhase& phase) { events->yield(phase); });

    editor->startDictation(model);
    auto session = std::make_shared<NoteSession>();
    session->recording = recording;
    session->transcription = transcription;
    session->model = model;
    session->editor = editor;
    session->window = window;
    session->returning = returning;
    session->events = events;
    session->level = m_loop.repeat(levelInterval, [recording, model] { model->setLevel(recording->level()); });
    m_note = session;
    Q_EMIT dictatingChanged();
    transcription->start();
}

void DictationController::stopDictation(bool keepText, bool followReturn)
{
    if (!m_note)
        return;
    const std::shared_ptr<NoteSession> session = std::move(m_note);
    m_note = nullptr;
    session->level = {};
    session->model->setLevel(0);
    Q_EMIT dictatingChanged();
    m_recorder.stop();

    const auto editor = session->editor.lock();
    if (keepText && editor && editor->isInVisibleWindow()) {
        editor->setFinishing(true);
        const DictationReturn returning = followReturn ? session->returning : DictationReturn::stay();
        // The finish waits off the main thread; the events keep reaching the editor meanwhile.
        std::shared_ptr<LiveTranscription> transcription = std::move(session->transcription);
        QPointer<DictationController> self(this);
        MainLoop& loop = m_loop;
        inBackground([transcription = std::move(transcription), session = session, returning, self, &loop]() mutable {
            std::optional<std::string> text;
            std::string error;
            bool modelMissing = false;
            try {
                text = transcription->finish();
            } catch (const SpeechModelError& failure) {
                error = failure.what();
                modelMissing = true;
            } catch (const VoiceError& failure) {
                error = failure.what();
                modelMissing = failure.kind() == VoiceError::Case::modelUnavailable;
            } catch (const std::exception& failure) {
                error = failure.what();
            }
            transcription.reset();
            // The session (and its model, a QObject with a timer) goes back to be let go on the main thread.
            loop.post([self, session = std::move(session), returning, text, error, modelMissing] {
                if (self)
                    self->finishNote(session, returning, text, error, modelMissing);
            });
        });
        return;
    }

    session->events->end();
    session->recording->discard();
    if (editor) {
        const auto selection = editor->restoreReplacedText();
        editor->endDictation();
        if (selection)
            editor->select(*selection);
    }
    abandon(std::move(session->transcription));
}

void DictationController::finishNote(const std::shared_ptr<NoteSession>& session, DictationReturn returning,
                                     const std::optional<std::string>& text, const std::string& error,
                                     bool modelMissing)
{
    if (!text)
        Log::failure("dictation transcription", error);
    session->events->end();
    session->recording->discard();
    const auto editor = session->editor.lock();
    if (!editor)
        return;
    const std::string final = text ? Text::trimmed(*text) : std::string();
    if (!text) {
        // A missing model is mended in the settings: the message says where.
        editor->cancelDictation(std::string(noTranscriptPrefix) + error
                                + (modelMissing ? ". " + std::string(speechModelHint) : std::string()));
    }
    else if (final.empty())
        editor->cancelDictation(std::string(noSpeechMessage));
    else
        editor->finishDictation(final);
    runReturn(returning, session->window, !final.empty());
}

void DictationController::runReturn(const DictationReturn& returning, const std::weak_ptr<DictationWindow>& weakWindow,
                                    bool inserted)
{
    const auto window = weakWindow.lock();
    switch (returning.kind) {
    case DictationReturn::Kind::stay: return;
    case DictationReturn::Kind::closeNote:
        if (!inserted || !window || window->kind() != DictationWindow::Kind::note || !window->isVisible())
            return;
        window->close();
        break;
    case DictationReturn::Kind::backToCall:
        if (!window || window->kind() != DictationWindow::Kind::meetingNotes || !window->isVisible())
            return;
        window->flush();
        window->setReturnApp(std::nullopt);
        break;
    }
    if (m_host.returnTo)
        m_host.returnTo(returning.app);
}

DictationController::Actions DictationController::actions(const std::weak_ptr<DictationEditor>& editor,
                                                          const std::weak_ptr<DictationWindow>& window)
{
    QPointer<DictationController> self(this);
    return {
        [self, editor, window] {
            auto e = editor.lock();
            auto w = window.lock();
            if (self && e && w)
                self->toggleDictation(e, w);
        },
        [self, editor, window] {
            if (self && !editor.expired() && !window.expired())
                self->cancelDictation();
        },
        [self, editor, window] {
            if (self && !editor.expired() && !window.expired())
                self->switchDictationLanguage();
        },
    };
}

void DictationController::toggleDictation(const std::shared_ptr<DictationEditor>& editor,
                                          const std::shared_ptr<DictationWindow>& window)
{
    if (m_note) {
        stopDictation(true, false);
        return;
    }
    // A dictation of this editor that is still finishing is left to end.
    if (editor && !editor->dictation())
        requestDictation(editor, window);
}

void DictationController::cancelDictation()
{
    if (!m_note)
        return;
    const DictationReturn returning = m_note->returning;
    const std::weak_ptr<DictationWindow> weakWindow = m_note->window;
    stopDictation(false, false);
    const auto window = weakWindow.lock();
    if (returning.kind != DictationReturn::Kind::closeNote || !window || window->kind() != DictationWindow::Kind::note
        || !window->isBlank())
        return;
    window->close();
    if (m_host.returnTo)
        m_host.returnTo(returning.app);
}

void DictationController::switchDictationLanguage()
{
    if (!m_note)
        return;
    m_note->model->switchLanguage();
    if (const auto editor = m_note->editor.lock())
        editor->showLiveTranscript(m_note->model->transcript(), true);
    m_note->transcription->switchLocale(m_note->model->locale());
}

void DictationController::toggleSearchDictation()
{
    if (m_search)
        stopSearchDictation(true, false);
    else if (!m_note)
        startSearchDictation(); // Linux asks no permission for the microphone.
}

void DictationController::startSearchDictation()
{
    if (m_search || m_note || !m_searchField)
        return;
    const auto locales = m_host.locales();
    if (!locales)
        return;
    auto recording = startRecording("search dictation recording");
    if (!recording)
        return;

    auto model = std::make_shared<VoiceRecordingModel>(recording->startedAt(),
                                                       VoiceRecordingModel::Locales{locales->first, locales->second}, m_loop);
    auto events = DictationEvents::create(m_loop, [model](const DictationEvent& event) { feed(*model, event); });
    std::shared_ptr<LiveTranscription> transcription = m_host.transcription(
        recording, model->locale(),
        [events](const std::string& locale, const LiveTranscript& transcript) {
            events->yield(DictationUpdate{locale, transcript});
        },
        [events](const TranscriberPhase& phase) { events->yield(phase); });

    auto session = std::make_shared<SearchSession>();
    session->recording = recording;
    session->transcription = transcription;
    session->events = events;
    session->model = model;
    m_search = session;
    m_searchField->beginSearchDictation(model);
    transcription->start();
}

void DictationController::stopSearchDictation(bool keepText, bool submit)
{
    if (!m_search)
        return;
    const std::shared_ptr<SearchSession> session = std::move(m_search);
    m_search = nullptr;
    m_recorder.stop();

    if (!keepText) {
        session->events->end();
        session->recording->discard();
        abandon(std::move(session->transcription));
        if (m_searchField)
            m_searchField->endSearchDictation(std::nullopt, false);
        return;
    }

    std::shared_ptr<LiveTranscription> transcription = std::move(session->transcription);
    QPointer<DictationController> self(this);
    MainLoop& loop = m_loop;
    inBackground([transcription = std::move(transcription), session = session, submit, self, &loop]() mutable {
        std::optional<std::string> text;
        try {
            text = Text::trimmed(transcription->finish());
        } catch (const std::exception&) {
            // The field gets its earlier text back; the reason is not shown.
        }
        transcription.reset();
        loop.post([self, session = std::move(session), submit, text] {
            session->events->end();
            session->recording->discard();
            // A newer search dictation may have started while this one finished: its field is not ours.
            if (!self || !self->m_searchField || self->m_searchField->searchDictation() != session->model.get())
                return;
            self->m_searchField->endSearchDictation(text, submit);
        });
    });
}

void DictationController::inBackground(std::function<void()> job)
{
    m_jobs.remove_if([](const Job& each) { return each.done->load(); });
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_jobs.push_back(Job{done, std::jthread([job = std::move(job), done] {
                             job();
                             done->store(true);
                         })});
}

void DictationController::abandon(std::shared_ptr<LiveTranscription> transcription)
{
    if (!transcription)
        return;
    transcription->cancel();
    inBackground([transcription = std::move(transcription)]() mutable { transcription.reset(); });
}

} // namespace quillmere
