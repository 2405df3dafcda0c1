#include "tests/app/voice/DictationFakes.h"

#include <stdexcept>

namespace quillmere::test {

void FakeMicrophone::start(Samples samples)
{
    if (refuses)
        throw std::runtime_error("no source to record from");
    std::lock_guard lock(m_mutex);
    m_samples = std::move(samples);
}

void FakeMicrophone::stop()
{
    std::lock_guard lock(m_mutex);
    m_samples = {};
}

void FakeMicrophone::speak(std::vector<float> samples)
{
    std::lock_guard lock(m_mutex);
    if (m_samples)
        m_samples(samples);
}

bool FakeMicrophone::isRecording() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<bool>(m_samples);
}

std::vector<std::string> TranscriptionScript::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void TranscriptionScript::record(std::string call)
{
    std::lock_guard lock(m_mutex);
    m_calls.push_back(std::move(call));
}

void TranscriptionScript::finishWith(std::string text)
{
    std::lock_guard lock(m_mutex);
    if (std::exchange(m_decided, true))
        return;
    m_finish.set_value(std::move(text));
}

void TranscriptionScript::failWith(std::exception_ptr error)
{
    std::lock_guard lock(m_mutex);
    if (std::exchange(m_decided, true))
        return;
    m_finish.set_exception(std::move(error));
}

std::string TranscriptionScript::awaitFinish()
{
    return m_outcome.get();
}

DictationController::TranscriptionFactory FakeTranscriptions::factory()
{
    return [this](std::shared_ptr<VoiceRecording> recording, const std::string& locale,
                  LiveTranscription::UpdateHandler onUpdate, LiveTranscription::PhaseHandler onPhase) {
        auto script = std::make_shared<TranscriptionScript>();
        script->recording = std::move(recording);
        script->locale = locale;
        script->onUpdate = std::move(onUpdate);
        script->onPhase = std::move(onPhase);
        scripts.push_back(script);
        return std::make_unique<FakeTranscription>(script);
    };
}

void FakeTranscriptions::releaseAll()
{
    for (const auto& script : scripts)
        script->finishWith("");
}

FakeEditor::FakeEditor(std::string text, TextSelection selection)
    : text(std::move(text))
    , selection(selection)
{
}

void FakeEditor::startDictation(std::shared_ptr<VoiceRecordingModel> model)
{
    calls.push_back("start");
    m_model = std::move(model);
    finishing = false;
    message.reset();
    m_point = selection;
    m_covered = text.substr(static_cast<std::size_t>(selection.start), static_cast<std::size_t>(selection.length));
    text.erase(static_cast<std::size_t>(selection.start), static_cast<std::size_t>(selection.length));
    m_live.clear();
}

void FakeEditor::setFinishing(bool value)
{
    calls.push_back(value ? "finishing" : "not finishing");
    finishing = value;
}

void FakeEditor::showLiveTranscript(const LiveTranscript& transcript, bool dim)
{
    m_live = transcript.finalText + transcript.volatileText;
    dimmed = dim;
    calls.push_back("live \"" + m_live + "\"" + (dim ? " dimmed" : ""));
}

void FakeEditor::finishDictation(const std::string& inserted)
{
    // The dictation replaces what it covered, as one change.
    calls.push_back("finish \"" + inserted + "\"");
    m_covered.reset();
    m_live.clear();
    text.insert(static_cast<std::size_t>(m_point.start), inserted);
    selection = {m_point.start + static_cast<std::int64_t>(inserted.size()), 0};
    m_model.reset();
    finishing = false;
}

void FakeEditor::cancelDictation(const std::optional<std::string>& shownMessage)
{
    calls.push_back("cancel" + (shownMessage ? " \"" + *shownMessage + "\"" : std::string()));
    if (restoreReplacedText())
        selection = m_point;
    calls.pop_back();
    m_model.reset();
    finishing = false;
    message = shownMessage;
}

std::optional<TextSelection> FakeEditor::restoreReplacedText()
{
    calls.push_back("restore");
    if (!m_covered)
        return std::nullopt;
    text.insert(static_cast<std::size_t>(m_point.start), *m_covered);
    m_covered.reset();
    m_live.clear();
    return m_point;
}

void FakeEditor::endDictation()
{
    calls.push_back("end");
    m_model.reset();
    finishing = false;
}

void FakeEditor::select(TextSelection chosen)
{
    calls.push_back("select");
    selection = chosen;
}

void FakeEditor::moveCursorToEnd()
{
    calls.push_back("cursor to end");
    selection = {static_cast<std::int64_t>(text.size()), 0};
}

std::string FakeEditor::shown() const
{
    std::string all = text;
    if (m_covered)
        all.insert(static_cast<std::size_t>(m_point.start), m_live);
    return all;
}

FakeWindow::FakeWindow(Kind kind, std::shared_ptr<FakeEditor> editor, std::optional<WindowSystem::WindowId> previousApp)
    : fakeEditor(std::move(editor))
    , m_kind(kind)
    , m_previousApp(previousApp)
{
}

bool FakeWindow::isBlank() const
{
    return fakeEditor->text.find_first_not_of(" \t\r\n") == std::string::npos;
}

void FakeWindow::close()
{
    closed = true;
    visible = false;
    fakeEditor->visible = false;
}

std::shared_ptr<DictationWindow> FakeWindows::openNewNote()
{
    auto window = std::make_shared<FakeWindow>(DictationWindow::Kind::note, std::make_shared<FakeEditor>(), previousApp);
    opened.push_back(window);
    return window;
}

std::shared_ptr<DictationWindow> FakeWindows::openMeetingNotes(std::int64_t)
{
    if (!meetingLoads)
        return nullptr;
    auto window = std::make_shared<FakeWindow>(DictationWindow::Kind::meetingNotes, std::make_shared<FakeEditor>("Agenda"));
    opened.push_back(window);
    return window;
}

void FakeSearchField::beginSearchDictation(std::shared_ptr<VoiceRecordingModel> dictation)
{
    textBefore = searchText;
    model = std::move(dictation);
}

void FakeSearchField::endSearchDictation(const std::optional<std::string>& text, bool submit)
{
    model.reset();
    if (text && !text->empty())
        searchText = *text;
    else if (textBefore)
        searchText = *textBefore;
    textBefore.reset();
    ++focusToken;
    if (submit && text && !text->empty())
        searches.push_back(*text);
}

} // namespace quillmere::test
