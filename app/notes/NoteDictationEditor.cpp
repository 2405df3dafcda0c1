#include "app/notes/NoteDictationEditor.h"

#include "app/notes/NoteEditorController.h"

#include <cstdlib>

namespace quillmere {

NoteDictationEditor::NoteDictationEditor(NoteEditorController& editor, std::function<bool()> visible)
    : m_editor(&editor)
    , m_visible(std::move(visible))
{
}

bool NoteDictationEditor::isInVisibleWindow() const
{
    return m_editor && m_visible && m_visible();
}

const VoiceRecordingModel* NoteDictationEditor::dictation() const
{
    return m_editor ? m_editor->dictationStatus().dictation().get() : nullptr;
}

void NoteDictationEditor::startDictation(std::shared_ptr<VoiceRecordingModel> model)
{
    if (m_editor)
        m_editor->startDictation(std::move(model));
}

void NoteDictationEditor::setFinishing(bool finishing)
{
    if (m_editor)
        m_editor->dictationStatus().setFinishing(finishing);
}

void NoteDictationEditor::showLiveTranscript(const LiveTranscript& transcript, bool dimmed)
{
    if (m_editor)
        m_editor->showLiveTranscript(transcript, dimmed);
}

void NoteDictationEditor::finishDictation(const std::string& text)
{
    if (m_editor)
        m_editor->finishDictation(QString::fromStdString(text));
}

void NoteDictationEditor::cancelDictation(const std::optional<std::string>& message)
{
    if (m_editor)
        m_editor->cancelDictation(message ? std::optional(QString::fromStdString(*message)) : std::nullopt);
}

std::optional<TextSelection> NoteDictationEditor::restoreReplacedText()
{
    if (!m_editor)
        return std::nullopt;
    const auto selection = m_editor->restoreReplacedText();
    if (!selection)
        return std::nullopt;
    const auto [anchor, cursor] = *selection;
    return TextSelection{std::min(anchor, cursor), std::abs(cursor - anchor)};
}

void NoteDictationEditor::endDictation()
{
    if (m_editor)
        m_editor->endDictation();
}

void NoteDictationEditor::select(TextSelection selection)
{
    if (m_editor)
        m_editor->select(static_cast<int>(selection.start), static_cast<int>(selection.start + selection.length));
}

void NoteDictationEditor::moveCursorToEnd()
{
    if (m_editor)
        m_editor->moveCursorToEnd();
}

} // namespace quillmere
