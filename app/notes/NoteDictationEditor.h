#pragma once

#include "app/voice/DictationEditor.h"

#include <QPointer>

#include <functional>

namespace quillmere {

class NoteEditorController;

// A note editor as the app model's note dictation drives it. Does nothing once the editor is gone.
class NoteDictationEditor final : public DictationEditor {
public:
    // `visible` tells whether the editor's window is on screen.
    NoteDictationEditor(NoteEditorController& editor, std::function<bool()> visible);

    bool isInVisibleWindow() const override;
    const VoiceRecordingModel* dictation() const override;
    void startDictation(std::shared_ptr<VoiceRecordingModel> model) override;
    void setFinishing(bool finishing) override;
    void showLiveTranscript(const LiveTranscript& transcript, bool dimmed) override;
    void finishDictation(const std::string& text) override;
    void cancelDictation(const std::optional<std::string>& message) override;
    std::optional<TextSelection> restoreReplacedText() override;
    void endDictation() override;
    void select(TextSelection selection) override;
    void moveCursorToEnd() override;

private:
    QPointer<NoteEditorController> m_editor;
    std::function<bool()> m_visible;
};

} // namespace quillmere
