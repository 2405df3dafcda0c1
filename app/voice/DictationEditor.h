#pragma once

#include "core/voice/LiveTranscript.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace quillmere {

class VoiceRecordingModel;

// A range of a note's text in UTF-16 code units, as the editor counts them.
struct TextSelection {
    std::int64_t start = 0;
    std::int64_t length = 0;

    friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

// What a note dictation asks of the note editor it writes into. Main thread only.
class DictationEditor {
public:
    virtual ~DictationEditor() = default;

    // Whether the editor's window is on screen; a dictation only starts and finishes while it is.
    virtual bool isInVisibleWindow() const = 0;
    // The dictation the editor shows, running or still finishing; null when it shows none.
    virtual const VoiceRecordingModel* dictation() const = 0;

    // Begins dictation at the selection: the selected text is kept aside and the body turns read-only.
    virtual void startDictation(std::shared_ptr<VoiceRecordingModel> model) = 0;
    // While finishing, the editor waits for the final text and ignores Return and the language switch.
    virtual void setFinishing(bool finishing) = 0;
    // Replaces the live text at the dictation point (settled then provisional part); `dimmed` draws the
    // settled part as provisional too.
    virtual void showLiveTranscript(const LiveTranscript& transcript, bool dimmed) = 0;
    // Removes the live text, puts back what it covered and inserts `text` as one undoable "Dictation".
    virtual void finishDictation(const std::string& text) = 0;
    // Removes the live text, puts back what it covered and the selection, ends the dictation and shows
    // the message for a short time when one is given.
    virtual void cancelDictation(const std::optional<std::string>& message) = 0;
    // Removes the live text and puts back what it covered; the selection to restore, or none when there
    // was no live text.
    virtual std::optional<TextSelection> restoreReplacedText() = 0;
    // Makes the body editable again and forgets the dictation.
    virtual void endDictation() = 0;
    virtual void select(TextSelection selection) = 0;
    // Focuses the body with the caret at the end of its text, scrolled into view.
    virtual void moveCursorToEnd() = 0;
};

} // namespace quillmere
